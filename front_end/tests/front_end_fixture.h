/*
 * Gives each test its own engine, an in-memory preference store and scenes made by functions
 * looked up by name. A test registers scenes, sets the build order, boots one and then steps
 * frames. The helpers build a complete sound service with silent clips, so screens can ask for
 * sounds and tests can see which source is playing.
 */
#pragma once
// A run of the engine with scenes built in code, a fresh preference store and
// the sound service rig the front-end screens talk to.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "front_end/sounds_manager.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace front_end_test {

// One frame at 60 a second; run and the tests step time by this amount.
constexpr double kFrame = 1.0 / 60;

using Roots = std::vector<std::unique_ptr<engine::GameObject>>;
using SceneFn = std::function<void(Roots&)>;

// Makes a silent clip of the wanted length: 20 seconds at 1000 samples a second is 20,000 zeros.
// The low rate keeps long clips small.
inline std::shared_ptr<engine::AudioClip> makeClip(double seconds) {
  constexpr int rate = 1000;
  return std::make_shared<engine::AudioClip>(std::vector<float>(static_cast<size_t>(seconds * rate), 0.0f), rate);
}

inline std::shared_ptr<engine::AudioMixer> makeMixer() {
  auto mixer = std::make_shared<engine::AudioMixer>();
  mixer->name = "GameMixer";
  mixer->expose("BG_Sound", 0);
  mixer->expose("Music", 0);
  // The names differ here: the Sounds group goes with the parameter BG_Sound, while Music goes
  // with Music.
  mixer->addGroup("Sounds", "BG_Sound");
  mixer->addGroup("Music", "Music");
  return mixer;
}

inline engine::AudioSource* addSource(engine::GameObject& parent, const std::string& name, double seconds,
                                      bool loop) {
  auto* source = parent.createChild(name)->addComponent<engine::AudioSource>();
  source->clip = makeClip(seconds);
  source->loop = loop;
  return source;
}

inline engine::Toggle* addToggle(engine::GameObject& parent, const std::string& name, bool on) {
  auto* toggle = parent.createChild(name)->addComponent<engine::Toggle>();
  toggle->isOn = on;
  return toggle;
}

// The sound service object as the first scene carries it. The toggles start in
// the state given, so a test sees whether the service set them.
inline std::unique_ptr<engine::GameObject> makeSoundService(bool togglesOn = false) {
  auto root = std::make_unique<engine::GameObject>("SoundsManager");
  auto* s = root->addComponent<SoundsManager>();
  s->Audio_Mixer = makeMixer();
  s->MainMenuMusic = addSource(*root, "MainMenuMusic", 30, true);
  s->GamePlayMusic = addSource(*root, "GamePlayMusic", 30, true);
  // An alias of the menu source, not a third one.
  s->MusicSource = s->MainMenuMusic;
  s->ButtonSound = addSource(*root, "ButtonSound", 0.2, false);
  s->PlayButtonSound = addSource(*root, "PlayButtonSound", 0.3, false);
  s->N_P_ButtonSound = addSource(*root, "N_P_ButtonSound", 0.2, false);
  s->LevelComplete_DS = addSource(*root, "LevelComplete_DS", 2, false);
  s->LevelFail_DS = addSource(*root, "LevelFail_DS", 2, false);
  s->PickupSound = addSource(*root, "PickupSound", 0.2, false);
  engine::GameObject* settings = root->createChild("Settings");
  // The panel starts hidden, so its sliders and toggles sit under an inactive object until
  // something opens it.
  settings->setActive(false);
  s->Settings = settings;
  auto* soundsSlider = settings->createChild("SoundsSlider")->addComponent<engine::Slider>();
  auto* musicSlider = settings->createChild("MusicSlider")->addComponent<engine::Slider>();
  // Both sliders get the range -80 to 0, whose upper end equals the starting value of the two
  // mixer parameters.
  for (engine::Slider* slider : {soundsSlider, musicSlider}) {
    slider->minValue = -80;
    slider->maxValue = 0;
  }
  s->SoundsSlider = soundsSlider;
  s->MusicSlider = musicSlider;
  s->MusicToggle = addToggle(*settings, "MusicToggle", togglesOn);
  s->SoundToggle = addToggle(*settings, "SoundToggle", togglesOn);
  s->VibrationToggle = addToggle(*settings, "VibrationToggle", togglesOn);
  return root;
}

class FrontEndTest : public ::testing::Test {
 protected:
  FrontEndTest() {
    engine::Log::setEcho(false);
    // The members are already built when this body runs, so the store exists. Derived fixtures run
    // later and can store values at once.
    engine::Prefs::use(store_.get());
    engine_.setSceneBuilder([this](engine::Engine&, const std::string& name, Roots& roots, std::string& err) {
      // The name is looked up when a scene loads, so scenes registered after this point are found.
      // An unknown name fails the load with a message instead of giving an empty scene.
      auto it = scenes_.find(name);
      if (it == scenes_.end()) {
        err = "no scene " + name + " in this test";
        return false;
      }
      it->second(roots);
      return true;
    });
  }
  // Detaches the preferences before the members are destroyed; otherwise they would keep a pointer
  // to a freed store.
  ~FrontEndTest() override { engine::Prefs::use(nullptr); }

  // Every scene in the build order builds empty unless a test gives it content.
  void buildOrder(std::vector<std::string> names) {
    for (const std::string& n : names)
      if (!scenes_.count(n)) scenes_[n] = [](Roots&) {};
    engine_.setBuildOrder(std::move(names));
  }
  // Replaces an earlier builder of the same name, so it may be called before or after buildOrder.
  void scene(const std::string& name, SceneFn fn) { scenes_[name] = std::move(fn); }

  void boot(const std::string& name) {
    // Marked before the load, so logCount also covers lines written while the scene is being
    // built.
    logFrom_ = engine::Log::lineCount();
    // A failed assertion here leaves only boot, not the test that called it.
    ASSERT_TRUE(engine_.loadSceneNow(name)) << engine_.lastSceneError();
    // One frame lets the components of the new scene start.
    engine_.step(kFrame);
  }
  void run(double seconds) {
    // Rounds to the nearest frame, as the division may land just under a whole number: 3 seconds
    // gives 180 frames, 5.95 gives 357.
    for (int frames = static_cast<int>(std::lround(seconds / kFrame)); frames > 0; --frames) engine_.step(kFrame);
  }
  int logCount(const std::string& text) const { return engine::Log::count(text, logFrom_); }

  // Needs a scene that built the service; the handle is not tested here.
  SoundsManager& sounds() { return *SoundsManager::instance; }
  float listener() { return engine_.service<engine::Audio>().listenerVolume(); }

  // Declared before the engine and so destroyed after it.
  std::unique_ptr<engine::PrefStore> store_ = engine::PrefStore::inMemory();
  engine::Engine engine_;
  std::map<std::string, SceneFn> scenes_;
  size_t logFrom_ = 0;
};

}  // namespace front_end_test
