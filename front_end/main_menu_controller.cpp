/*
 * Runs the main menu: its opening state, its panels, the back key and the step to the next scene.
 * Opening a panel over the menu generally hides the menu objects and closing it brings them back,
 * with isback marking the exit question and Isprivacy the privacy panel opened from the menu. On a
 * first launch the privacy panel waits for the ads consent screen, and its stored key decides
 * whether it opens at later starts.
 */
#include "front_end/main_menu_controller.h"

#include "front_end/dont_destroy.h"
#include "front_end/experience.h"
#include "front_end/first_run_panels.h"
#include "front_end/first_run_prefs.h"
#include "front_end/settings_prefs.h"
#include "front_end/sounds_manager.h"
#include "front_end/web_pages.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"

using engine::Prefs;

MS_REGISTER(MainMenuController, 0);

namespace {

void playSound(SoundsLocation sound) {
  if (SoundsManager::instance) SoundsManager::instance->Play_Sound(sound);
}

void setActive(const engine::Handle<engine::GameObject>& go, bool on) {
  if (go) go->setActive(on);
}

}  // namespace

void MainMenuController::awake() {
  // Set before the duplicate test, so time runs at normal speed even when this object is about to
  // be removed.
  engine().time().timeScale = 1;
  if (instance && instance.get() != this) {
    // The first controller stays; a later one destroys its own object and leaves instance alone.
    engine().destroy(gameObject());
    return;
  }
  instance = this;
}

void MainMenuController::start() {
  OnMainMenu(true);
  SettingsPrefs::WriteFirstRunDefaults();
  // The ads consent screen of a first launch may still be up; the privacy panel
  // waits for it rather than opening on top of it.
  if (Prefs::getInt(FirstRunPrefs::Privacy) == 0 && FirstRunPanels::AdsConsentOpen(engine())) {
    // Hidden first, in case the scene has the panel active, until the sequence decides.
    setActive(PrivacyPanel, false);
    startSequence(PrivacyAfterAdsConsent());
  } else {
    OnPrivacyPanel();
  }
  engine().service<engine::Application>().setKeepScreenAwake(true);
  playSound(SoundsLocation::MainMenu);
}

engine::Sequence MainMenuController::PrivacyAfterAdsConsent() {
  while (FirstRunPanels::AdsConsentOpen(engine())) co_await engine::nextFrame();
  OnPrivacyPanel();
}

void MainMenuController::update() {
  if (!engine().service<engine::Input>().backPressed()) return;
  // The back key closes what is open on top of the menu before it asks to quit;
  // the ads consent screen waits for its answer.
  SoundsManager* sounds = SoundsManager::instance.get();
  // The first match wins, so one press closes one thing. With the exit question up, isback is true
  // and the key answers No.
  if (sounds && sounds->Settings && sounds->Settings->activeInHierarchy()) sounds->SettingsPanelOk();
  else if (isback) ExitNo();
  else if (PrivacyPanel && PrivacyPanel->activeInHierarchy()) PrivacyToMainBack();
  else if (Experience* consent = FirstRunPanels::OpenConsentPanel(engine())) consent->Not_Agree();
  else if (!FirstRunPanels::AdsConsentOpen(engine())) OnExit();
}

void MainMenuController::OnMainMenu(bool IsActive) {
  for (auto& go : MainMenu) setActive(go, IsActive);
}

void MainMenuController::OnPrivacyPanel() {
  // A stored value other than 0 or 1 leaves the panel as it is.
  const int privacy = Prefs::getInt(FirstRunPrefs::Privacy);
  if (privacy == 0) setActive(PrivacyPanel, true);
  else if (privacy == 1) setActive(PrivacyPanel, false);
}

void MainMenuController::buttonClick() { playSound(SoundsLocation::ButtonSound); }

void MainMenuController::PlayBtn() {
  if (DontDestroy::instance && DontDestroy::instance->PlayBtnSound) DontDestroy::instance->PlayBtnSound->play();
  OnMainMenu(false);
  playSound(SoundsLocation::PlayBtnSoun);
  // With no scene after the menu the engine logs it; the menu comes back.
  if (!engine().loadScene(engine().activeSceneIndex() + 1)) OnMainMenu(true);
}

// The next screen would not build: the menu comes back, as when there is none.
void MainMenuController::onSceneLoadFailed(const std::string&) { OnMainMenu(true); }

void MainMenuController::OnExit() {
  // While the exit question or the menu's privacy panel is open, a further call only plays the
  // click.
  if (!isback && !Isprivacy) {
    setActive(ExitPanel, true);
    OnMainMenu(false);
    isback = true;
  }
  buttonClick();
}

void MainMenuController::ExitYes() {
  buttonClick();
  engine().service<engine::Application>().quit();
}

void MainMenuController::ExitNo() {
  setActive(ExitPanel, false);
  isback = false;
  buttonClick();
  OnMainMenu(true);
}

void MainMenuController::MainToSettings() {
  buttonClick();
  if (SoundsManager::instance) SoundsManager::instance->SettingsPanel();
}

void MainMenuController::Settongs_ok() {
  OnMainMenu(true);
  setActive(SettingsPanel, false);
  Isprivacy = false;
  buttonClick();
}

void MainMenuController::RateUs() {
  buttonClick();
  WebPages::OpenStorePage(engine());
}

void MainMenuController::mainToPrivacyNext() {
  buttonClick();
  setActive(PrivacyPanel, true);
  // Marks the panel as opened from the menu. OnPrivacyPanel() does not set this, and the
  // first-launch panel opens with the menu objects still active.
  Isprivacy = true;
  OnMainMenu(false);
}

void MainMenuController::PrivacyToMainBack() {
  buttonClick();
  OnMainMenu(true);
  setActive(PrivacyPanel, false);
  Isprivacy = false;
}

void MainMenuController::PolicyAccept() {
  // With 1 stored, OnPrivacyPanel() hides the panel at the next start.
  Prefs::setInt(FirstRunPrefs::Privacy, 1);
  setActive(PrivacyPanel, false);
  Isprivacy = false;
  buttonClick();
  OnMainMenu(true);
  PrivacyToMainBack();
}

// Stores nothing, so a first refusal leaves the key at 0 and the panel opens again the next time
// the menu starts.
void MainMenuController::PolicyDecline() {
  PrivacyToMainBack();
  buttonClick();
  OnMainMenu(true);
}

void MainMenuController::OpenPrivacyUrl() {
  buttonClick();
  WebPages::OpenMenuPrivacyPolicy(engine());
  // Opening the policy page counts as an answer: it stores the same 1 as PolicyAccept() and closes
  // the panel.
  Prefs::setInt(FirstRunPrefs::Privacy, 1);
  setActive(PrivacyPanel, false);
  Isprivacy = false;
  PrivacyToMainBack();
}
