/*
 * Opens a consent panel once the screens before it have closed. start() either calls experience()
 * directly or leaves it to a sequence that looks again each frame. A per-run flag and a stored key
 * both guard the opening, and the buttons only close the panel or open a web page.
 */
#include "front_end/experience.h"

#include "front_end/first_run_panels.h"
#include "front_end/first_run_prefs.h"
#include "front_end/web_pages.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"

using engine::Prefs;

MS_REGISTER(Experience, 0);

namespace {
struct ExperienceRun {
  bool IsOnce = false;
};
}  // namespace

bool& Experience::IsOnce() { return engine::Engine::current().perRun<ExperienceRun>().IsOnce; }

void Experience::start() {
  // On a first launch the ads consent and the privacy panel come first.
  if (FirstRunPanels::PrivacyQuestionOpen(engine())) startSequence(AfterPrivacyQuestions());
  else experience();
}

engine::Sequence Experience::AfterPrivacyQuestions() {
  while (FirstRunPanels::PrivacyQuestionOpen(engine())) co_await engine::nextFrame();
  experience();
}

void Experience::experience() {
  if (IsOnce() || Prefs::getInt(FirstRunPrefs::Consent) != 0) return;
  if (panel) panel->setActive(true);
  // Both marks are set as the panel opens, so leaving without an answer still counts as shown.
  IsOnce() = true;
  Prefs::setInt(FirstRunPrefs::Consent, 1);
}

void Experience::I_Agree() {
  if (panel) panel->setActive(false);
}

void Experience::Not_Agree() {
  if (panel) panel->setActive(false);
}

void Experience::LearnHow() { WebPages::OpenConsentPrivacyPolicy(engine()); }
