#pragma once
#include <memory>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

// A second kept music player: one source that takes the main-menu or the
// gameplay clip by scene name, and the main menu's Play-button sound.
class DontDestroy : public engine::Component {
 public:
  std::shared_ptr<engine::AudioClip> MainMenuClip;
  std::shared_ptr<engine::AudioClip> GamePlayClip;
  engine::Handle<engine::AudioSource> PlayBtnSound;
  engine::Handle<engine::AudioSource> audioSource;

  static inline engine::Handle<DontDestroy> instance;

  void start() override;
  void onSceneLoaded(const std::string& sceneName, int buildIndex) override;

  static void reflect(engine::TypeBuilder<DontDestroy>& r) {
    r.field("MainMenuClip", &DontDestroy::MainMenuClip)
        .field("GamePlayClip", &DontDestroy::GamePlayClip)
        .field("PlayBtnSound", &DontDestroy::PlayBtnSound)
        .field("audioSource", &DontDestroy::audioSource);
  }

 private:
  void PlayClip(const std::shared_ptr<engine::AudioClip>& clip);
};
