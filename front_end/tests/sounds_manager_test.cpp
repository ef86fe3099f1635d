/*
 * Checks the sound service that lives across scenes: which music track it picks, how the stored
 * music, sound and vibration switches act on it, and what its play requests start, pause or
 * resume. The fixture puts a service in each of four scenes, so a load also tests that the first
 * one stays and the copies go. Stored preferences are the shared state: the service reads them at
 * start, on a load and on requests, and its switch and slider handlers write them. Handlers are
 * wired to the controls inside the tests that need them. Two table tests build a new engine per
 * row, since start runs once for a service.
 */
#include "front_end/sounds_manager.h"

#include <gtest/gtest.h>

#include "front_end/tests/front_end_fixture.h"
#include "platform/app/application.h"

using engine::AudioState;
using engine::Prefs;
using front_end_test::FrontEndTest;
using front_end_test::makeSoundService;
using front_end_test::Roots;

namespace {

class SoundService : public FrontEndTest {
 protected:
  SoundService() {
    // Every screen carries the service, as the real scenes may: only the first stays.
    for (const char* name : {"01_Splash", "02_MainMenu", "05_GamePlay", "LevelSelection"})
      scene(name, [this](Roots& roots) { roots.push_back(makeSoundService(togglesOn_)); });
    buildOrder({"01_Splash", "02_MainMenu", "05_GamePlay", "LevelSelection"});
  }
  // FirstTime is set to 1 so that the service takes this for a used install and doesn't write its
  // defaults over the values.
  void storeSwitches(int music, int sound, int vibration) {
    Prefs::setInt("FirstTime", 1);
    Prefs::setInt("Music", music);
    Prefs::setInt("Sound", sound);
    Prefs::setInt("Vibration", vibration);
  }
  // The request is followed by one frame, so the new scene and the service's reaction to it are in
  // place on return.
  void load(const std::string& name) {
    engine_.loadScene(name);
    engine_.step(front_end_test::kFrame);
  }
  // A running total for the engine's life, which is why the tests compare it with growing numbers.
  int vibrations() { return engine_.service<engine::Application>().vibrationCount(); }

  // Off by default, so that a switch found on after a fresh start was turned on by the service.
  bool togglesOn_ = false;
};

TEST_F(SoundService, FreshInstallWritesDefaultsBeforeTheSwitchesAreShown) {
  boot("02_MainMenu");
  for (const char* key : {"Music", "Sound", "Vibration", "FirstTime"}) EXPECT_EQ(Prefs::getInt(key), 1) << key;
  EXPECT_TRUE(sounds().MusicToggle->isOn);
  EXPECT_TRUE(sounds().SoundToggle->isOn);
  EXPECT_TRUE(sounds().VibrationToggle->isOn);
  EXPECT_EQ(sounds().MusicSource, sounds().MainMenuMusic);
  EXPECT_TRUE(sounds().MainMenuMusic->isPlaying());
  EXPECT_FALSE(sounds().GamePlayMusic->isPlaying());
  EXPECT_FLOAT_EQ(listener(), 1);
  // Showing the vibration switch as on at start must not buzz, unlike turning it on later.
  EXPECT_EQ(vibrations(), 0);
  EXPECT_EQ(logCount("Start Function   02_MainMenu"), 1);
}

// Music plays at start for a stored 1, and the listener goes to 0 for a stored 0. With {1, 0, 1}
// the track plays while the listener is silent, since the two switches are independent.
TEST_F(SoundService, StartRestoresTheStoredSwitches) {
  struct Case {
    int music, sound, vibration;
    bool togglesBefore;
    AudioState musicState;
    float listenerVolume;
    bool musicOn, soundOn, vibrationOn;
  };
  // A stored value other than 0 or 1 leaves that switch as the scene set it.
  const Case cases[] = {
      {0, 0, 0, true, AudioState::Stopped, 0, false, false, false},
      {1, 0, 1, false, AudioState::Playing, 0, true, false, true},
      {0, 1, 0, true, AudioState::Stopped, 1, false, true, false},
      {2, 2, 2, true, AudioState::Stopped, 1, true, true, true},
      {2, 2, 2, false, AudioState::Stopped, 1, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.music << c.sound << c.vibration << " toggles " << c.togglesBefore);
    engine::Engine run;
    auto store = engine::PrefStore::inMemory();
    // Each row has its own store, so a value written by one row can't reach the next.
    Prefs::use(store.get());
    storeSwitches(c.music, c.sound, c.vibration);
    run.setBuildOrder({"02_MainMenu"});
    const bool toggles = c.togglesBefore;
    run.setSceneBuilder([toggles](engine::Engine&, const std::string&, Roots& roots, std::string&) {
      roots.push_back(makeSoundService(toggles));
      return true;
    });
    ASSERT_TRUE(run.loadSceneNow("02_MainMenu"));
    run.step(front_end_test::kFrame);
    SoundsManager& s = *SoundsManager::instance;
    EXPECT_EQ(s.MusicSource->state(), c.musicState);
    EXPECT_FLOAT_EQ(run.service<engine::Audio>().listenerVolume(), c.listenerVolume);
    EXPECT_EQ(s.MusicToggle->isOn, c.musicOn);
    EXPECT_EQ(s.SoundToggle->isOn, c.soundOn);
    EXPECT_EQ(s.VibrationToggle->isOn, c.vibrationOn);
    EXPECT_EQ(run.service<engine::Application>().vibrationCount(), 0);
    // Restoring reads without writing back: a stored 2 is still 2 afterwards.
    EXPECT_EQ(Prefs::getInt("Music"), c.music);
    // Prefs was given a bare pointer, so the fixture's store is put back before this row's store
    // is destroyed.
    Prefs::use(store_.get());
  }
}

// The rows share the fixture's store: the first writes the fresh install defaults and the later
// ones find music on, so the track plays in all three. The splash falls back to the menu track.
TEST_F(SoundService, TheStartSceneChoosesTheMusicTrackAndItIgnoresTheListener) {
  struct Case {
    const char* scene;
    const char* track;
  };
  for (const Case& c : {Case{"02_MainMenu", "MainMenuMusic"}, Case{"05_GamePlay", "GamePlayMusic"},
                        Case{"01_Splash", "MainMenuMusic"}}) {
    SCOPED_TRACE(c.scene);
    engine::Engine run;
    run.setBuildOrder({c.scene});
    run.setSceneBuilder([](engine::Engine&, const std::string&, Roots& roots, std::string&) {
      roots.push_back(makeSoundService());
      return true;
    });
    ASSERT_TRUE(run.loadSceneNow(c.scene));
    run.step(front_end_test::kFrame);
    SoundsManager& s = *SoundsManager::instance;
    EXPECT_EQ(s.MusicSource->gameObject()->name, c.track);
    EXPECT_TRUE(s.MusicSource->ignoreListenerVolume);
    EXPECT_TRUE(s.MusicSource->ignoreListenerPause);
    EXPECT_TRUE(s.MusicSource->isPlaying());
  }
}

// The first service is compared by address, to show that the same object is kept rather than
// replaced by an equal one.
TEST_F(SoundService, TheFirstServiceSurvivesSceneLoadsAndLaterCopiesRemoveThemselves) {
  boot("01_Splash");
  SoundsManager* first = &sounds();
  load("02_MainMenu");
  load("LevelSelection");
  EXPECT_EQ(SoundsManager::instance.get(), first);
  EXPECT_EQ(engine_.findObjectsOfType<SoundsManager>().size(), 1u);
  EXPECT_TRUE(first->gameObject()->persistent());
  // A copy is gone before it starts, so each load logs once, from the kept service.
  EXPECT_EQ(logCount("Start Function   "), 3);
  EXPECT_EQ(logCount("Start Function   01_Splash"), 1);
  EXPECT_EQ(logCount("Start Function   02_MainMenu"), 1);
  EXPECT_EQ(logCount("Start Function   LevelSelection"), 1);
}

TEST_F(SoundService, ASceneLoadSwitchesTheTrackWithoutStartingItAndRestoresTheListener) {
  boot("02_MainMenu");
  SoundsManager& s = sounds();
  // A volume that is neither 0 nor 1, so that the load's reset to the stored setting can be seen.
  engine_.service<engine::Audio>().setListenerVolume(0.5f);
  // The stored music value is still 1 here. The switch staying off after the load shows that a
  // load doesn't bring the switches in line again, as start does.
  s.MusicToggle->setIsOnWithoutNotify(false);

  load("05_GamePlay");
  EXPECT_EQ(s.MusicSource, s.GamePlayMusic);
  EXPECT_EQ(s.MainMenuMusic->state(), AudioState::Stopped);
  EXPECT_EQ(s.GamePlayMusic->state(), AudioState::Stopped);
  EXPECT_TRUE(s.GamePlayMusic->ignoreListenerVolume);
  EXPECT_FLOAT_EQ(listener(), 1);
  EXPECT_FALSE(s.MusicToggle->isOn);

  // A load picks the track but leaves it stopped; a play request like this one is needed to start
  // it.
  s.Play_Sound(SoundsLocation::GamePlayMusic);
  EXPECT_TRUE(s.GamePlayMusic->isPlaying());
  // Written directly, without the switch handler, so the listener changes at the next load and not
  // here.
  Prefs::setInt("Sound", 0);
  load("02_MainMenu");
  EXPECT_EQ(s.MusicSource, s.MainMenuMusic);
  EXPECT_EQ(s.GamePlayMusic->state(), AudioState::Stopped);
  EXPECT_FLOAT_EQ(listener(), 0);

  // Another scene keeps the track in use, and a stored value other than 0 or 1 the listener.
  s.Play_Sound(SoundsLocation::MainMenu);
  // The listener is at 0 from the load before, so an ignored 5 leaves it at 0 rather than 1.
  Prefs::setInt("Sound", 5);
  load("LevelSelection");
  EXPECT_EQ(s.MusicSource, s.MainMenuMusic);
  EXPECT_TRUE(s.MainMenuMusic->isPlaying());
  EXPECT_FLOAT_EQ(listener(), 0);
}

// Requests 0 and 9 resume, 2 pauses, 3 and 4 pause and play a result sound, and 5 to 8 play over
// the music. Values with no action, such as 10 and -1, change nothing.
TEST_F(SoundService, PlaySoundActions) {
  boot("02_MainMenu");
  SoundsManager& s = sounds();
  struct Case {
    int location;
    int music;
    const char* plays;  // the event source that starts, or ""
    AudioState after;   // the music's state afterwards, from playing
  };
  const Case cases[] = {
      {0, 1, "", AudioState::Playing},
      {1, 1, "", AudioState::Playing},
      {2, 1, "", AudioState::Paused},
      {3, 1, "LevelComplete_DS", AudioState::Paused},
      {4, 1, "LevelFail_DS", AudioState::Paused},
      {5, 1, "PickupSound", AudioState::Playing},
      {6, 1, "ButtonSound", AudioState::Playing},
      {7, 1, "PlayButtonSound", AudioState::Playing},
      {8, 1, "N_P_ButtonSound", AudioState::Playing},
      {9, 1, "", AudioState::Playing},
      {10, 1, "", AudioState::Playing},
      {-1, 1, "", AudioState::Playing},
      // With the music switched off, resuming keeps it paused.
      {0, 0, "", AudioState::Paused},
      {9, 0, "", AudioState::Paused},
      {6, 0, "ButtonSound", AudioState::Playing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    Prefs::setInt("Music", c.music);
    // Sounds left from the row before are stopped, so that a source found playing was started by
    // this row's request.
    for (auto* src : {&s.ButtonSound, &s.PlayButtonSound, &s.N_P_ButtonSound, &s.LevelComplete_DS,
                      &s.LevelFail_DS, &s.PickupSound})
      (*src)->stop();
    // Each row starts from playing music, whatever state the previous row left it in.
    s.MusicSource->play();
    s.Play_Sound(static_cast<SoundsLocation>(c.location));
    EXPECT_EQ(s.MusicSource->state(), c.after);
    for (auto* src : {&s.ButtonSound, &s.PlayButtonSound, &s.N_P_ButtonSound, &s.LevelComplete_DS,
                      &s.LevelFail_DS, &s.PickupSound})
      EXPECT_EQ((*src)->isPlaying(), (*src)->gameObject()->name == c.plays) << (*src)->gameObject()->name;
  }
}

// Pausing near 2 s and resuming must keep the position instead of starting the track over.
TEST_F(SoundService, ResumingCarriesThePausedTrackOnAndLeavesAPlayingOneAlone) {
  boot("02_MainMenu");
  SoundsManager& s = sounds();
  run(2);
  s.Play_Sound(SoundsLocation::Pause);
  const double at = s.MusicSource->time();
  EXPECT_GT(at, 1.9);
  s.Play_Sound(SoundsLocation::Resume);
  EXPECT_TRUE(s.MusicSource->isPlaying());
  EXPECT_DOUBLE_EQ(s.MusicSource->time(), at);
  // A new play would get a new id, so an unchanged id shows that a request for music already
  // playing is left alone.
  const uint64_t playId = s.MusicSource->playId();
  s.Play_Sound(SoundsLocation::MainMenu);
  EXPECT_EQ(s.MusicSource->playId(), playId);
}

// The music ignores the listener volume, so its effective volume stays 1 while the button sound
// drops to 0.
TEST_F(SoundService, SoundSwitchSilencesTheListenerButNotTheMusic) {
  boot("02_MainMenu");
  SoundsManager& s = sounds();
  s.SoundToggle->onValueChanged.addListener([&] { s.SoundController(); });
  s.SoundToggle->setIsOn(false);
  EXPECT_FLOAT_EQ(listener(), 0);
  EXPECT_EQ(Prefs::getInt("Sound"), 0);
  EXPECT_TRUE(s.MusicSource->isPlaying());
  EXPECT_FLOAT_EQ(s.MusicSource->effectiveVolume(), 1);
  s.Play_Sound(SoundsLocation::ButtonSound);
  EXPECT_FLOAT_EQ(s.ButtonSound->effectiveVolume(), 0);

  s.SoundToggle->setIsOn(true);
  EXPECT_FLOAT_EQ(listener(), 1);
  EXPECT_EQ(Prefs::getInt("Sound"), 1);
  // The sound wasn't requested again: its effective volume follows the listener as it changes.
  EXPECT_FLOAT_EQ(s.ButtonSound->effectiveVolume(), 1);
}

// Switching off pauses rather than stops, so the position is held for a whole second and the track
// goes on from there when switched on.
TEST_F(SoundService, MusicSwitchPausesAndResumesTheTrack) {
  boot("02_MainMenu");
  SoundsManager& s = sounds();
  s.MusicToggle->onValueChanged.addListener([&] { s.MusicController(); });
  run(1);
  s.MusicToggle->setIsOn(false);
  EXPECT_EQ(s.MusicSource->state(), AudioState::Paused);
  EXPECT_EQ(Prefs::getInt("Music"), 0);
  const double at = s.MusicSource->time();
  run(1);
  EXPECT_DOUBLE_EQ(s.MusicSource->time(), at);
  // With the stored value at 0 even a request for the menu music leaves the track paused.
  s.Play_Sound(SoundsLocation::MainMenu);
  EXPECT_EQ(s.MusicSource->state(), AudioState::Paused);

  s.MusicToggle->setIsOn(true);
  EXPECT_TRUE(s.MusicSource->isPlaying());
  EXPECT_EQ(Prefs::getInt("Music"), 1);
  run(1);
  EXPECT_GT(s.MusicSource->time(), at + 0.9);
}

// A buzz needs a stored value of exactly 1: the count stays put for 0 and also for the 2 stored at
// the end.
TEST_F(SoundService, VibrationOnlyWhenSwitchedOn) {
  boot("02_MainMenu");
  SoundsManager& s = sounds();
  s.VibrationToggle->onValueChanged.addListener([&] { s.VibrationController(); });
  s.PlayVibration();
  EXPECT_EQ(vibrations(), 1);

  s.VibrationToggle->setIsOn(false);
  EXPECT_EQ(vibrations(), 1);
  EXPECT_EQ(Prefs::getInt("Vibration"), 0);
  s.PlayVibration();
  EXPECT_EQ(vibrations(), 1);

  s.VibrationToggle->setIsOn(true);  // switching on buzzes once
  EXPECT_EQ(vibrations(), 2);
  EXPECT_EQ(Prefs::getInt("Vibration"), 1);
  s.PlayVibration();
  EXPECT_EQ(vibrations(), 3);

  Prefs::setInt("Vibration", 2);
  s.PlayVibration();
  EXPECT_EQ(vibrations(), 3);
}

// The mixer takes the level handed to the handler, while the preference takes the slider's own
// value.
TEST_F(SoundService, SlidersDriveTheMixerAndStoreTheSliderValues) {
  boot("02_MainMenu");
  SoundsManager& s = sounds();
  s.SoundsSlider->onValueChanged.addListener([&](const engine::Value& v) {
    s.SetSoundsLevel(static_cast<float>(v.asDouble()));
  });
  s.MusicSlider->onValueChanged.addListener([&](const engine::Value& v) {
    s.SetMusicLevel(static_cast<float>(v.asDouble()));
  });
  s.SoundsSlider->setValue(-20);
  s.MusicSlider->setValue(-35.5f);
  float db = 0;
  ASSERT_TRUE(s.Audio_Mixer->getFloat("BG_Sound", db));
  EXPECT_FLOAT_EQ(db, -20);
  // This Music is a mixer parameter holding a level; the preference of the same name is the on or
  // off switch, and the level is stored as G_Music.
  ASSERT_TRUE(s.Audio_Mixer->getFloat("Music", db));
  EXPECT_FLOAT_EQ(db, -35.5f);
  EXPECT_FLOAT_EQ(Prefs::getFloat("G_Sound"), -20);
  EXPECT_FLOAT_EQ(Prefs::getFloat("G_Music"), -35.5f);

  // The stored value is the slider's, whatever the handler was handed.
  s.SetMusicLevel(-10);
  ASSERT_TRUE(s.Audio_Mixer->getFloat("Music", db));
  EXPECT_FLOAT_EQ(db, -10);
  EXPECT_FLOAT_EQ(Prefs::getFloat("G_Music"), -35.5f);
}

// The panel belongs to the service kept from the splash, so opening it in the gameplay scene shows
// that it came along with its owner.
TEST_F(SoundService, SettingsPanelOpensAndClosesInEveryScene) {
  boot("01_Splash");
  load("05_GamePlay");
  SoundsManager& s = sounds();
  EXPECT_FALSE(s.Settings->activeInHierarchy());
  s.SettingsPanel();
  EXPECT_TRUE(s.Settings->activeInHierarchy());
  s.SettingsPanelOk();
  EXPECT_FALSE(s.Settings->activeInHierarchy());
}

}  // namespace
