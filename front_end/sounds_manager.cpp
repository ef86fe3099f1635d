/*
 * Keeps one sound service alive across scenes and drives music, effects and vibration from the
 * stored switches. MusicSource points at the track that belongs to the current scene, and requests
 * through Play_Sound resume or pause it. Effects are muted through the listener volume, which the
 * music ignores, so the two switches work independently. The Behaviour methods carry stored values
 * to the sound and the toggles, while the Controller methods carry a toggle's new state back to
 * storage.
 */
#include "front_end/sounds_manager.h"

#include "front_end/settings_prefs.h"
#include "platform/app/application.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

using engine::AudioSource;
using engine::AudioState;
using engine::Prefs;

// Runs during static initialisation for its side effect; the variable is not read. The numbers
// have to stay in step with the SoundsLocation enum.
static const bool kSoundsLocationNames [[maybe_unused]] = engine::registerEnum<SoundsLocation>(
    "SoundsLocation", {{"MainMenu", 0},
                       {"GamePlayMusic", 1},
                       {"Pause", 2},
                       {"LevelComplete", 3},
                       {"LevelFail", 4},
                       {"pickup", 5},
                       {"ButtonSound", 6},
                       {"PlayBtnSoun", 7},
                       {"N_P_BtnSoun", 8},
                       {"Resume", 9}});

// Early, so the service is set up before any scene controller asks it for music.
MS_REGISTER(SoundsManager, -100);

namespace {

// Compared with the active scene's name as plain text, so renaming either scene means changing
// these too.
constexpr const char* kMainMenuScene = "02_MainMenu";
constexpr const char* kGamePlayScene = "05_GamePlay";

void play(const engine::Handle<AudioSource>& source) {
  if (source) source->play();
}

// Resuming carries a paused track on from where it stopped and leaves a playing
// one alone; only a stopped track starts from the beginning.
void resume(const engine::Handle<AudioSource>& source) {
  if (!source) return;
  if (source->state() == AudioState::Paused) source->unPause();
  else if (source->state() == AudioState::Stopped) source->play();
}

// Pauses rather than stops, so that resume() can carry on from the same place.
void pause(const engine::Handle<AudioSource>& source) {
  if (source) source->pause();
}

void setToggle(const engine::Handle<engine::Toggle>& toggle, bool on) {
  // The switch only shows the stored state here; its change handler would write
  // the same key back and buzz the vibration motor.
  if (toggle) toggle->setIsOnWithoutNotify(on);
}

}  // namespace

// A second copy, as when a scene holding the service loads again, destroys its own object and
// returns before touching instance, so the first copy and its music live on.
void SoundsManager::awake() {
  engine().dontDestroyOnLoad(gameObject());
  if (instance && instance.get() != this) {
    engine().destroy(gameObject());
    return;
  }
  instance = this;
}

// The order matters: a track has to be chosen before it can be set to ignore the listener or be
// resumed, and the defaults have to be stored before the three Behaviour calls read them.
void SoundsManager::start() {
  const std::string& scene = engine().activeSceneName();
  engine::Log::info("Start Function   " + scene);
  ChooseMusicSource(scene, false);
  MusicIgnoresListener();
  SettingsPrefs::WriteFirstRunDefaults();
  MusicBehaviour();
  SoundBehaviour();
  VibrationBehaviour();
}

// Picks the new scene's track and stops the other one, but does not start the music; that waits
// for a request such as Play_Sound. The listener volume is set again from the stored switch.
void SoundsManager::onSceneLoaded(const std::string& sceneName, int) {
  // The load that brought the service in is handled by start().
  if (!started()) return;
  engine::Log::info("Start Function   " + sceneName);
  ChooseMusicSource(sceneName, true);
  MusicIgnoresListener();
  const int sound = Prefs::getInt(SettingsPrefs::Sound);
  if (sound == 1) SetListenerVolume(1);
  else if (sound == 0) SetListenerVolume(0);
}

// Scenes other than these two leave MusicSource as it was, so the menu track carries on through
// the screens between menu and gameplay.
void SoundsManager::ChooseMusicSource(const std::string& sceneName, bool stopOther) {
  if (sceneName == kMainMenuScene) {
    MusicSource = MainMenuMusic;
    if (stopOther && GamePlayMusic) GamePlayMusic->stop();
  } else if (sceneName == kGamePlayScene) {
    MusicSource = GamePlayMusic;
    if (stopOther && MainMenuMusic) MainMenuMusic->stop();
  }
}

// Has to run again after each choice of track, since the flags sit on the source. Without the
// volume flag, switching the sound off would silence the music too.
void SoundsManager::MusicIgnoresListener() {
  if (!MusicSource) return;
  MusicSource->ignoreListenerPause = true;
  MusicSource->ignoreListenerVolume = true;
}

// Applies the stored switch to both the track and the toggle. A value other than 0 or 1 changes
// neither.
void SoundsManager::MusicBehaviour() {
  const int music = Prefs::getInt(SettingsPrefs::Music);
  if (music == 1) {
    resume(MusicSource);
    setToggle(MusicToggle, true);
  } else if (music == 0) {
    pause(MusicSource);
    setToggle(MusicToggle, false);
  }
}

// The switch works on the listener as a whole, so no effect source needs to check it before
// playing.
void SoundsManager::SoundBehaviour() {
  const int sound = Prefs::getInt(SettingsPrefs::Sound);
  if (sound == 1) {
    SetListenerVolume(1);
    setToggle(SoundToggle, true);
  } else if (sound == 0) {
    SetListenerVolume(0);
    setToggle(SoundToggle, false);
  }
}

void SoundsManager::VibrationBehaviour() {
  const int vibration = Prefs::getInt(SettingsPrefs::Vibration);
  if (vibration == 1) setToggle(VibrationToggle, true);
  else if (vibration == 0) setToggle(VibrationToggle, false);
}

// Music requests go through OnMusicSource, which respects the Music switch; effects simply play
// and rely on the listener volume for muting.
void SoundsManager::Play_Sound(SoundsLocation Soundss) {
  switch (Soundss) {
    case SoundsLocation::MainMenu:
    case SoundsLocation::GamePlayMusic:
    case SoundsLocation::Resume:
      // Both music names and Resume act on whatever MusicSource is now; the name does not choose
      // the track.
      OnMusicSource(true);
      break;
    case SoundsLocation::Pause:
      OnMusicSource(false);
      break;
    case SoundsLocation::LevelComplete:
      play(LevelComplete_DS);
      // Holds the music back while the level's end sound plays; a later Resume picks it up where
      // it paused.
      OnMusicSource(false);
      break;
    case SoundsLocation::LevelFail:
      play(LevelFail_DS);
      OnMusicSource(false);
      break;
    case SoundsLocation::pickup:
      play(PickupSound);
      break;
    case SoundsLocation::ButtonSound:
      play(ButtonSound);
      break;
    case SoundsLocation::PlayBtnSoun:
      play(PlayButtonSound);
      break;
    case SoundsLocation::N_P_BtnSoun:
      play(N_P_ButtonSound);
      break;
  }
}

// Playing needs the switch at 1, but pausing works whatever the switch says. With Music at 0, even
// a request to play ends in a pause.
void SoundsManager::OnMusicSource(bool IsPlay) {
  const int music = Prefs::getInt(SettingsPrefs::Music);
  if (music == 1 && IsPlay) resume(MusicSource);
  else if (!IsPlay) pause(MusicSource);
  if (music == 0) pause(MusicSource);
}

// Reads the toggle's state, so it has to run after the toggle has changed.
void SoundsManager::MusicController() {
  if (!MusicToggle) return;
  if (MusicToggle->isOn) {
    Prefs::setInt(SettingsPrefs::Music, 1);
    resume(MusicSource);
  } else {
    Prefs::setInt(SettingsPrefs::Music, 0);
    pause(MusicSource);
  }
}

void SoundsManager::SoundController() {
  if (!SoundToggle) return;
  const bool on = SoundToggle->isOn;
  SetListenerVolume(on ? 1.0f : 0.0f);
  Prefs::setInt(SettingsPrefs::Sound, on ? 1 : 0);
}

void SoundsManager::VibrationController() {
  if (!VibrationToggle) return;
  if (VibrationToggle->isOn) {
    // Buzzes directly as a sample of the setting: PlayVibration would read the stored value, which
    // is not yet 1 at this point.
    Vibrate();
    Prefs::setInt(SettingsPrefs::Vibration, 1);
  } else {
    Prefs::setInt(SettingsPrefs::Vibration, 0);
  }
}

// The mixer gets the argument, while the stored level comes from the slider; without a slider
// nothing is stored. SetMusicLevel follows the same pattern.
void SoundsManager::SetSoundsLevel(float SoundsLevel) {
  if (Audio_Mixer) Audio_Mixer->setFloat("BG_Sound", SoundsLevel);
  if (SoundsSlider) Prefs::setFloat(SettingsPrefs::G_Sound, SoundsSlider->value);
}

void SoundsManager::SetMusicLevel(float MusicLevel) {
  if (Audio_Mixer) Audio_Mixer->setFloat("Music", MusicLevel);
  if (MusicSlider) Prefs::setFloat(SettingsPrefs::G_Music, MusicSlider->value);
}

// For callers that want a buzz only when the player has vibration switched on.
void SoundsManager::PlayVibration() {
  if (Prefs::getInt(SettingsPrefs::Vibration) == 1) Vibrate();
}

void SoundsManager::SettingsPanel() {
  if (Settings) Settings->setActive(true);
}

void SoundsManager::SettingsPanelOk() {
  if (Settings) Settings->setActive(false);
}

// Affects every source that does not ignore the listener; this class passes only 0 or 1.
void SoundsManager::SetListenerVolume(float volume) { engine().service<engine::Audio>().setListenerVolume(volume); }

void SoundsManager::Vibrate() { engine().service<engine::Application>().vibrate(); }
