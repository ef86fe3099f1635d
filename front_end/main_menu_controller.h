/*
 * Declares the menu as a set of handles to its panels, a few plain flags and one handler per
 * action. The reflect function registers the public fields and the handlers under string names, so
 * they can be reached by name as well as from C++. The lifecycle overrides awake, start, update
 * and onSceneLoadFailed are not registered there, since they are reached through the Component
 * base class.
 */
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/sequence.h"

// The main menu: first-run defaults, the privacy panel until the policy is
// accepted, settings, the quit dialog, the store page, and Play into the next
// scene of the build order.
class MainMenuController : public engine::Component {
 public:
  engine::Handle<engine::GameObject> ExitPanel;
  engine::Handle<engine::GameObject> PrivacyPanel;
  engine::Handle<engine::GameObject> SettingsPanel;
  // A list, unlike the single panel handles, so the menu may consist of several objects; it is
  // empty until filled.
  std::vector<engine::Handle<engine::GameObject>> MainMenu;
  engine::Handle<engine::GameObject> Loading;
  float speedMultiplier = 0;
  bool isback = false;
  bool Isprivacy = false;

  // One handle shared by the whole class, empty at launch. Being inline, it is defined here and
  // needs no definition in a .cpp file.
  static inline engine::Handle<MainMenuController> instance;

  void PlayBtn();
  void OnExit();
  void ExitYes();
  void ExitNo();
  void MainToSettings();
  void Settongs_ok();
  void mainToPrivacyNext();
  void PrivacyToMainBack();
  void PolicyAccept();
  void PolicyDecline();
  void OpenPrivacyUrl();
  void RateUs();
  // The one handler here that takes an argument, so whatever calls it by name has to supply a
  // bool.
  void OnMainMenu(bool IsActive);
  void OnPrivacyPanel();
  void buttonClick();

  void awake() override;
  void start() override;
  void update() override;
  void onSceneLoadFailed(const std::string& sceneName) override;

  // The strings are separate from the C++ names: renaming a member does not change its registered
  // name, and changing a string breaks whatever looks the member up by the old one.
  static void reflect(engine::TypeBuilder<MainMenuController>& r) {
    r.field("ExitPanel", &MainMenuController::ExitPanel)
        .field("PrivacyPanel", &MainMenuController::PrivacyPanel)
        .field("SettingsPanel", &MainMenuController::SettingsPanel)
        .field("MainMenu", &MainMenuController::MainMenu)
        .field("Loading", &MainMenuController::Loading)
        .field("speedMultiplier", &MainMenuController::speedMultiplier)
        .field("isback", &MainMenuController::isback)
        .field("Isprivacy", &MainMenuController::Isprivacy)
        .op("PlayBtn", &MainMenuController::PlayBtn)
        .op("OnExit", &MainMenuController::OnExit)
        .op("ExitYes", &MainMenuController::ExitYes)
        .op("ExitNo", &MainMenuController::ExitNo)
        .op("MainToSettings", &MainMenuController::MainToSettings)
        .op("Settongs_ok", &MainMenuController::Settongs_ok)
        .op("mainToPrivacyNext", &MainMenuController::mainToPrivacyNext)
        .op("PrivacyToMainBack", &MainMenuController::PrivacyToMainBack)
        .op("PolicyAccept", &MainMenuController::PolicyAccept)
        .op("PolicyDecline", &MainMenuController::PolicyDecline)
        .op("OpenPrivacyUrl", &MainMenuController::OpenPrivacyUrl)
        .op("RateUs", &MainMenuController::RateUs)
        .op("OnMainMenu", &MainMenuController::OnMainMenu)
        .op("OnPrivacyPanel", &MainMenuController::OnPrivacyPanel)
        .op("buttonClick", &MainMenuController::buttonClick);
  }

 private:
  // Private and left out of reflect, so it can be started only from this class's own code.
  engine::Sequence PrivacyAfterAdsConsent();
};
