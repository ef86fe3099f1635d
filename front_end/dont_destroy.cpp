/*
 * Keeps one music object across scene loads. The first to start becomes the instance, and a later
 * one destroys its own object; each scene load then sets the volume from the saved music setting
 * and picks the scene's clip.
 */
#include "front_end/dont_destroy.h"

#include "front_end/settings_prefs.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"

MS_REGISTER(DontDestroy, -100);

void DontDestroy::start() {
  audioSource = gameObject()->getComponent<engine::AudioSource>();
  engine().dontDestroyOnLoad(gameObject());
  if (!instance) instance = this;
  else engine().destroy(gameObject());
  if (engine().activeSceneName() == "02_MainMenu" && audioSource) audioSource->clip = MainMenuClip;
}

void DontDestroy::onSceneLoaded(const std::string& sceneName, int) {
  audioSource = gameObject()->getComponent<engine::AudioSource>();
  if (!audioSource) return;
  // Values other than 0 and 1 leave the volume as it was.
  const int music = engine::Prefs::getInt(SettingsPrefs::Music);
  if (music == 1) {
    audioSource->volume = 1;
    audioSource->play();
  } else if (music == 0) {
    audioSource->volume = 0;
  }
  // These play even with the music off: the volume above keeps them silent then.
  if (sceneName == "02_MainMenu") PlayClip(MainMenuClip);
  else if (sceneName == "06_GamePlay") PlayClip(GamePlayClip);
}

// Needs audioSource set; onSceneLoaded returns earlier when there is none.
void DontDestroy::PlayClip(const std::shared_ptr<engine::AudioClip>& clip) {
  audioSource->clip = clip;
  audioSource->play();
}
