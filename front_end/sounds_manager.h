/*
 * Declares a component that gathers audio sources, a mixer and the widgets of a settings panel
 * behind one static handle, so other screens reach sound without a reference of their own. A
 * caller names an action with an enum value and hands it to Play_Sound. The reflection table lists
 * the widget and source fields and the callable operations by name, while the private helpers and
 * the engine's lifecycle overrides stay out of it.
 */
#pragma once
#include <memory>
#include <string>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

// The sound and music actions other screens ask of the sound service.
enum class SoundsLocation {
  // The numbers are written out, so adding or moving an entry does not shift the value of another
  // one.
  MainMenu = 0,
  GamePlayMusic = 1,
  Pause = 2,
  LevelComplete = 3,
  LevelFail = 4,
  pickup = 5,
  ButtonSound = 6,
  PlayBtnSoun = 7,
  N_P_BtnSoun = 8,
  Resume = 9,
};

// The one sound service of the run: music, interface and event sounds, the
// settings panel with its switches and volume sliders, and the vibration motor.
// It lives on a kept object from the first scene on; a later copy removes itself.
class SoundsManager : public engine::Component {
 public:
  engine::Handle<engine::GameObject> Settings;
  engine::Handle<engine::Slider> SoundsSlider;
  engine::Handle<engine::Slider> MusicSlider;
  // Held by shared ownership, unlike the scene objects and components around it, which are only
  // referred to through handles.
  std::shared_ptr<engine::AudioMixer> Audio_Mixer;
  engine::Handle<engine::AudioSource> MainMenuMusic;
  engine::Handle<engine::AudioSource> GamePlayMusic;
  // This may refer to the same source as one of the two music fields above. The test rig points it
  // at MainMenuMusic, so stopping or muting through one handle acts on the other too.
  engine::Handle<engine::AudioSource> MusicSource;
  engine::Handle<engine::AudioSource> ButtonSound;
  engine::Handle<engine::AudioSource> PlayButtonSound;
  engine::Handle<engine::AudioSource> N_P_ButtonSound;
  engine::Handle<engine::AudioSource> LevelComplete_DS;
  engine::Handle<engine::AudioSource> LevelFail_DS;
  engine::Handle<engine::AudioSource> PickupSound;
  engine::Handle<engine::Toggle> MusicToggle;
  engine::Handle<engine::Toggle> SoundToggle;
  engine::Handle<engine::Toggle> VibrationToggle;

  // Inline static storage gives the whole program one handle, whichever files include this header.
  // It is empty in a run whose scenes never built the service, so callers test it before use.
  static inline engine::Handle<SoundsManager> instance;

  void Play_Sound(SoundsLocation Soundss);
  void OnMusicSource(bool IsPlay);
  void PlayVibration();
  void SettingsPanel();
  void SettingsPanelOk();
  void MusicController();
  void SoundController();
  void VibrationController();
  void SetSoundsLevel(float SoundsLevel);
  void SetMusicLevel(float MusicLevel);

  void awake() override;
  void start() override;
  void onSceneLoaded(const std::string& sceneName, int buildIndex) override;

  // Each string repeats the spelling of its member, odd ones included. Renaming a member without
  // its string still compiles, but the two then differ for whatever looks the name up.
  static void reflect(engine::TypeBuilder<SoundsManager>& r) {
    r.field("Settings", &SoundsManager::Settings)
        .field("SoundsSlider", &SoundsManager::SoundsSlider)
        .field("MusicSlider", &SoundsManager::MusicSlider)
        .field("Audio_Mixer", &SoundsManager::Audio_Mixer)
        .field("MainMenuMusic", &SoundsManager::MainMenuMusic)
        .field("GamePlayMusic", &SoundsManager::GamePlayMusic)
        .field("MusicSource", &SoundsManager::MusicSource)
        .field("ButtonSound", &SoundsManager::ButtonSound)
        .field("PlayButtonSound", &SoundsManager::PlayButtonSound)
        .field("N_P_ButtonSound", &SoundsManager::N_P_ButtonSound)
        .field("LevelComplete_DS", &SoundsManager::LevelComplete_DS)
        .field("LevelFail_DS", &SoundsManager::LevelFail_DS)
        .field("PickupSound", &SoundsManager::PickupSound)
        .field("MusicToggle", &SoundsManager::MusicToggle)
        .field("SoundToggle", &SoundsManager::SoundToggle)
        .field("VibrationToggle", &SoundsManager::VibrationToggle)
        .op("Play_Sound", &SoundsManager::Play_Sound)
        .op("OnMusicSource", &SoundsManager::OnMusicSource)
        .op("PlayVibration", &SoundsManager::PlayVibration)
        .op("SettingsPanel", &SoundsManager::SettingsPanel)
        .op("SettingsPanelOk", &SoundsManager::SettingsPanelOk)
        .op("MusicController", &SoundsManager::MusicController)
        .op("SoundController", &SoundsManager::SoundController)
        .op("VibrationController", &SoundsManager::VibrationController)
        .op("SetSoundsLevel", &SoundsManager::SetSoundsLevel)
        .op("SetMusicLevel", &SoundsManager::SetMusicLevel);
  }

 private:
  void ChooseMusicSource(const std::string& sceneName, bool stopOther);
  void MusicIgnoresListener();
  void MusicBehaviour();
  void SoundBehaviour();
  void VibrationBehaviour();
  void SetListenerVolume(float volume);
  void Vibrate();
};
