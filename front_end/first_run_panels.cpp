/*
 * Reports which first-launch panel is on screen by looking at the live objects, not at stored
 * keys. Callers poll these functions each frame while they wait, so a panel counts as closed as
 * soon as it is no longer active in the hierarchy.
 */
#include "front_end/first_run_panels.h"

#include "front_end/experience.h"
#include "front_end/main_menu_controller.h"
#include "platform/ads_sdk/ads_consent.h"

namespace FirstRunPanels {

bool AdsConsentOpen(const engine::Engine& game) {
  for (auto* consent : game.findObjectsOfType<engine::ads::AdsConsent>())
    if (consent->panel && consent->panel->activeInHierarchy()) return true;
  return false;
}

bool PrivacyQuestionOpen(const engine::Engine& game) {
  if (AdsConsentOpen(game)) return true;
  const auto& menu = MainMenuController::instance;
  return menu && menu->PrivacyPanel && menu->PrivacyPanel->activeInHierarchy();
}

Experience* OpenConsentPanel(const engine::Engine& game) {
  for (Experience* consent : game.findObjectsOfType<Experience>())
    if (consent->panel && consent->panel->activeInHierarchy()) return consent;
  return nullptr;
}

}  // namespace FirstRunPanels
