/*
 * Tests sources inside a running Engine: state and position over time, enabling and activation,
 * listener pause and volume, mixer groups, the voices that the Audio service lists, and reflected
 * fields and copies. Time moves only when a test steps the engine by a fixed frame, so expected
 * positions are frame counts times 0.05 s, scaled by pitch. The last test makes its own engines in
 * turn, to show that listener state does not pass from one run to the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"

using engine::Audio;
using engine::AudioClip;
using engine::AudioListener;
using engine::AudioMixer;
using engine::AudioSource;
using engine::AudioState;
using engine::Engine;
using engine::GameObject;

namespace {

// Seconds in a step, so 20 steps play a 1 s clip to its end.
constexpr double kFrame = 0.05;

// The sample values do not matter here, only their count. At 1000 Hz the half-sample margin at a
// clip's end is 0.0005 s, far less than a frame, so it cannot end a clip a frame early.
std::shared_ptr<AudioClip> clipOfSeconds(double seconds, int rate = 1000) {
  return std::make_shared<AudioClip>(std::vector<float>(static_cast<size_t>(seconds * rate), 0.25f), rate);
}

// Each test gets a fresh engine, and with it fresh listener state. Sources from makeSource have
// playOnAwake off, so they stay stopped until a test starts them.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::setEcho(false); }

  AudioSource* makeSource(const std::string& name, double clipSeconds = 1.0) {
    GameObject* go = engine.createObject(name);
    auto* s = go->addComponent<AudioSource>();
    s->clip = clipOfSeconds(clipSeconds);
    return s;
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) engine.step(kFrame);
  }

  Engine engine;
};

// One row of the state table: the operation is called first, then the frames run, and then state
// and time are compared. Rows follow on from each other, so a row starts in the state that the one
// before left.
struct Step {
  const char* op;  // registered operation, or "" for none; "loop" turns looping on
  int frames;
  AudioState state;
  double time;
};

class AudioSourceStates : public AudioSourceTest, public ::testing::WithParamInterface<double> {};

// Audio runs on real time: with the game clock stopped the table reads the same.
TEST_P(AudioSourceStates, FollowsPlayPauseResumeStopEndAndLoopOnRealTime) {
  // The table must give the same positions at normal speed, with the game clock stopped and at
  // quarter speed.
  engine.time().timeScale = GetParam();
  AudioSource* s = makeSource("Sfx");
  // The clip lasts 1 s. After 19 frames it is at 0.95 s and the next frame ends it. With looping
  // on, 24 frames make 1.2 s, which wraps to 0.2 s. Rows with 0 frames check what an operation
  // does by itself, before any time passes.
  const std::vector<Step> steps = {
      {"", 3, AudioState::Stopped, 0.0},
      {"Play", 4, AudioState::Playing, 0.2},
      {"Pause", 4, AudioState::Paused, 0.2},
      {"Pause", 1, AudioState::Paused, 0.2},
      {"UnPause", 2, AudioState::Playing, 0.3},
      {"UnPause", 2, AudioState::Playing, 0.4},
      {"Play", 0, AudioState::Playing, 0.0},  // play restarts from the start
      {"", 10, AudioState::Playing, 0.5},
      {"Stop", 1, AudioState::Stopped, 0.0},
      {"UnPause", 2, AudioState::Stopped, 0.0},  // nothing to resume after a stop
      {"Pause", 2, AudioState::Stopped, 0.0},
      {"Play", 19, AudioState::Playing, 0.95},
      {"", 1, AudioState::Stopped, 0.0},  // the clip's end
      {"loop", 0, AudioState::Stopped, 0.0},
      {"Play", 24, AudioState::Playing, 0.2},  // 1.2 s into a 1 s looped clip
      {"Pause", 0, AudioState::Paused, 0.2},
      {"Play", 2, AudioState::Playing, 0.1},  // play from a pause restarts too
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& st = steps[i];
    const std::string op = st.op;
    if (op == "loop") {
      s->loop = true;
    } else if (!op.empty()) {
      // Going through the registered names also tests the operations in reflect(). An empty string
      // means that the call succeeded.
      ASSERT_EQ(engine::callOp(*s, op, nullptr), "") << op;
    }
    run(st.frames);
    EXPECT_EQ(s->state(), st.state) << "step " << i << " (" << op << ")";
    EXPECT_EQ(s->isPlaying(), st.state == AudioState::Playing) << "step " << i;
    EXPECT_NEAR(s->time(), st.time, 1e-9) << "step " << i << " (" << op << ")";
  }
  // Shows that the time scale really was in force while the audio ignored it.
  EXPECT_NEAR(engine.time().time, engine.time().realTime * GetParam(), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(TimeScale, AudioSourceStates, ::testing::Values(1.0, 0.0, 0.25));

TEST_F(AudioSourceTest, PitchScalesPlaybackAndAClipSwappedForAShorterOneEndsIt) {
  AudioSource* s = makeSource("Engine", 2.0);
  s->pitch = 2;
  s->play();
  // 5 frames * 0.05 s * pitch 2 = 0.5 s.
  run(5);
  EXPECT_NEAR(s->time(), 0.5, 1e-9);
  // The position of 0.5 s is now past the end of the 0.3 s clip, so the next frame stops the
  // source.
  s->clip = clipOfSeconds(0.3);
  run(1);
  EXPECT_EQ(s->state(), AudioState::Stopped);
  s->clip.reset();
  s->play();
  EXPECT_EQ(s->state(), AudioState::Stopped);  // nothing to play
  s->clip = clipOfSeconds(1.0);
  s->play();
  // Dropping the clip does not change the state at once; the next advance finds a length of 0 and
  // stops.
  s->clip.reset();
  run(1);
  EXPECT_EQ(s->state(), AudioState::Stopped);
}

TEST_F(AudioSourceTest, OnlyAnEnabledSourceOnAnActiveObjectPlays) {
  AudioSource* s = makeSource("Bike");
  s->setEnabled(false);
  // Taken before play(), so the count below sees only the warning that this call causes.
  const size_t from = engine::Log::lineCount();
  s->play();
  EXPECT_EQ(s->state(), AudioState::Stopped);
  EXPECT_EQ(engine::Log::count("cannot play", from), 1);

  s->setEnabled(true);
  s->play();
  run(4);
  s->setEnabled(false);  // disabling stops
  EXPECT_EQ(s->state(), AudioState::Stopped);
  EXPECT_EQ(s->time(), 0.0);

  // The flag is read when the source is enabled, so setting it here does not start anything until
  // the next line.
  s->playOnAwake = true;
  s->setEnabled(true);  // enabling again starts it afresh
  EXPECT_EQ(s->state(), AudioState::Playing);
  EXPECT_EQ(s->time(), 0.0);

  // Deactivating the object stops the source although its own enabled flag stays on. The play()
  // that follows is refused, and playOnAwake, still set, starts it when the object returns.
  s->gameObject()->setActive(false);
  EXPECT_EQ(s->state(), AudioState::Stopped);
  s->play();
  EXPECT_EQ(s->state(), AudioState::Stopped);
  s->gameObject()->setActive(true);
  EXPECT_EQ(s->state(), AudioState::Playing);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheObjectFirstActivates) {
  GameObject* parent = engine.createObject("Menu");
  // The parent is inactive before the child exists, so adding the component does not enable it.
  // That leaves time to set the clip and flags before the first onEnable reads them.
  parent->setActive(false);
  GameObject* child = parent->createChild("Music");
  auto* s = child->addComponent<AudioSource>();
  s->clip = clipOfSeconds(5);
  s->playOnAwake = true;
  s->loop = true;
  run(2);
  EXPECT_EQ(s->state(), AudioState::Stopped);
  parent->setActive(true);
  EXPECT_EQ(s->state(), AudioState::Playing);
  // Two frames give 0.1 s. The two frames run while the parent was inactive must not count.
  run(2);
  EXPECT_NEAR(s->time(), 0.1, 1e-9);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsEverySourceButThoseThatIgnoreIt) {
  AudioSource* sfx = makeSource("Sfx", 10);
  AudioSource* music = makeSource("Music", 10);
  music->ignoreListenerPause = true;
  sfx->play();
  music->play();
  run(2);
  // Both sources are at 0.1 s here. Over the next 6 frames only music moves, to 0.1 + 6 * 0.05 =
  // 0.4 s.
  AudioListener::setListenerPaused(true);
  EXPECT_TRUE(AudioListener::listenerPaused());
  run(6);
  EXPECT_NEAR(sfx->time(), 0.1, 1e-9);
  // A held source still reports that it is playing; heldByListener() is what tells the two cases
  // apart.
  EXPECT_TRUE(sfx->isPlaying());
  EXPECT_TRUE(sfx->heldByListener());
  EXPECT_NEAR(music->time(), 0.4, 1e-9);
  EXPECT_FALSE(music->heldByListener());

  // A held source is left out of the voices, though its state is Playing.
  auto voices = engine.service<Audio>().voices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].source, music);

  sfx->play();  // a source played while the listener is paused waits at its start
  run(2);
  EXPECT_EQ(sfx->time(), 0.0);

  // Once the hold ends, sfx moves from 0 to 0.1 s in two frames and is listed again, with no
  // further call to play().
  engine.service<Audio>().setListenerPaused(false);
  run(2);
  EXPECT_NEAR(sfx->time(), 0.1, 1e-9);
  EXPECT_EQ(engine.service<Audio>().voices().size(), 2u);
}

// One mix of settings and the gain it must give.
struct VolumeCase {
  float volume;
  bool mute;
  bool ignoreListenerVolume;
  float listener;
  float expected;
};

TEST_F(AudioSourceTest, EffectiveVolumeCombinesSourceListenerAndMute) {
  AudioSource* s = makeSource("Click", 10);
  // Volumes outside [0, 1] are clamped before the listener scales them: 1.7 counts as 1 and -0.3
  // as 0. 0.8 at a listener volume of 0.5 gives 0.4, or stays 0.8 when the listener is ignored.
  // Mute wins even over ignoreListenerVolume.
  const std::vector<VolumeCase> cases = {
      {1.0f, false, false, 1.0f, 1.0f},  {0.5f, false, false, 1.0f, 0.5f}, {0.5f, false, false, 0.0f, 0.0f},
      {0.5f, false, true, 0.0f, 0.5f},   {0.8f, false, false, 0.5f, 0.4f}, {0.8f, false, true, 0.5f, 0.8f},
      {1.0f, true, true, 1.0f, 0.0f},    {1.7f, false, false, 1.0f, 1.0f}, {-0.3f, false, false, 1.0f, 0.0f},
  };
  s->play();
  for (const VolumeCase& c : cases) {
    s->volume = c.volume;
    s->mute = c.mute;
    s->ignoreListenerVolume = c.ignoreListenerVolume;
    AudioListener::setListenerVolume(c.listener);
    EXPECT_FLOAT_EQ(s->effectiveVolume(), c.expected)
        << "volume " << c.volume << " mute " << c.mute << " ignore " << c.ignoreListenerVolume << " listener "
        << c.listener;
    // A muted or zero-volume source is still listed, with a gain of 0, so it keeps its place in
    // time and can be heard again at once.
    auto voices = engine.service<Audio>().voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_FLOAT_EQ(voices[0].gain, c.expected);
  }
  // The listener volume is clamped too: 3 reads back as 1.
  AudioListener::setListenerVolume(3.0f);
  EXPECT_EQ(AudioListener::listenerVolume(), 1.0f);
}

TEST_F(AudioSourceTest, MixerGroupVolumeScalesItsSources) {
  auto mixer = std::make_shared<AudioMixer>();
  mixer->name = "Main";
  mixer->expose("Music", 0.0f);
  mixer->expose("BG_Sound", 0.0f);
  mixer->addGroup("Music", "Music");
  mixer->addGroup("Sounds", "BG_Sound");

  AudioSource* music = makeSource("Music", 10);
  music->outputMixer = mixer;
  music->outputGroup = "Music";
  // This skips the listener's volume but not the mixer's, as the -6.0206 dB step below shows by
  // halving the gain.
  music->ignoreListenerVolume = true;
  AudioSource* click = makeSource("Click", 10);
  click->outputMixer = mixer;
  click->outputGroup = "Sounds";
  click->volume = 0.5f;
  AudioListener::setListenerVolume(0.5f);

  EXPECT_FLOAT_EQ(music->effectiveVolume(), 1.0f);
  // 0.5 source volume * 0.5 listener volume * unity group gain at 0 dB.
  EXPECT_FLOAT_EQ(click->effectiveVolume(), 0.25f);
  ASSERT_TRUE(mixer->setFloat("Music", -6.0206f));
  // -80 dB is the silent floor, so the gain is exactly 0 and not merely small.
  ASSERT_TRUE(mixer->setFloat("BG_Sound", -80.0f));
  EXPECT_NEAR(music->effectiveVolume(), 0.5f, 1e-4);
  EXPECT_FLOAT_EQ(click->effectiveVolume(), 0.0f);
  click->outputGroup = "Nowhere";  // an unknown group leaves the source as it is
  EXPECT_FLOAT_EQ(click->effectiveVolume(), 0.25f);
}

TEST_F(AudioSourceTest, VoicesListWhatTheDeviceShouldPlay) {
  AudioSource* a = makeSource("A", 2);
  AudioSource* b = makeSource("B", 2);
  AudioSource* c = makeSource("C", 2);
  a->loop = true;
  a->volume = 0.5f;
  a->play();
  b->play();
  c->play();
  // Leaves c at its start and out of the voices, while a and b go on.
  c->pause();
  run(3);
  auto voices = engine.service<Audio>().voices();
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].source, a);
  EXPECT_EQ(voices[1].source, b);
  EXPECT_EQ(voices[0].clip, a->clip);
  EXPECT_TRUE(voices[0].loop);
  EXPECT_FALSE(voices[1].loop);
  EXPECT_FLOAT_EQ(voices[0].gain, 0.5f);
  // 3 frames * 0.05 s.
  EXPECT_NEAR(voices[0].position, 0.15, 1e-9);

  // Kept because voices() is read again after the restart; b stays in second place, so the same
  // index can be compared.
  const uint64_t firstPlay = voices[1].playId;
  b->play();
  voices = engine.service<Audio>().voices();
  EXPECT_NE(voices[1].playId, firstPlay);  // a restart the device must hear
  EXPECT_EQ(voices[1].position, 0.0);

  // The engine is stepped before the voices are read again, so the removal has taken effect by
  // then.
  engine.destroy(a->gameObject());
  run(1);
  voices = engine.service<Audio>().voices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].source, b);
  // b and the paused c: a paused source stays attached to the service though it has no voice.
  EXPECT_EQ(engine.service<Audio>().sources().size(), 2u);
}

TEST_F(AudioSourceTest, SceneFacingFieldsAndCopiesOfASource) {
  // The asset table is global and outlives this test's engine, so the entry is removed again at
  // the end.
  auto clip = engine::AssetDb::global().add<AudioClip>("test_click", clipOfSeconds(0.5));
  GameObject* go = engine.createObject("Button");
  auto* s = go->addComponent<AudioSource>();
  // Assets are given by name and numbers as plain values. The clip name must resolve to the very
  // object that was added above.
  const std::vector<std::pair<std::string, engine::Value>> fields = {
      {"clip", "test_click"},      {"volume", 0.3},        {"loop", true},
      {"playOnAwake", true},       {"mute", false},        {"pitch", 1.5},
      {"ignoreListenerVolume", true}, {"ignoreListenerPause", true}, {"spatialBlend", 0.0},
      {"outputGroup", "Sounds"},
  };
  for (auto& [name, v] : fields) EXPECT_EQ(engine::setField(*s, name, v), "") << name;
  EXPECT_EQ(s->clip, clip);
  EXPECT_FLOAT_EQ(s->volume, 0.3f);
  EXPECT_TRUE(s->loop && s->playOnAwake && s->ignoreListenerVolume && s->ignoreListenerPause);
  // An unknown asset name must give an error text, not silently clear the field.
  EXPECT_NE(engine::setField(*s, "clip", "no_such_clip"), "");
  EXPECT_NE(engine::setField(*s, "outputMixer", "no_such_mixer"), "");

  // playOnAwake was set after the source had been enabled, so it has to be started by hand.
  s->play();
  run(2);
  // By now the original is at 2 * 0.05 s * pitch 1.5 = 0.15 s. Position and state are not among
  // the reflected fields; the copy plays because playOnAwake is copied and starts it from 0.
  GameObject* copy = engine.instantiate(*go);
  auto* cs = copy->getComponent<AudioSource>();
  ASSERT_NE(cs, nullptr);
  EXPECT_EQ(cs->clip, clip);
  EXPECT_TRUE(cs->loop);
  EXPECT_EQ(cs->time(), 0.0);  // starts on its own, from the beginning
  EXPECT_TRUE(cs->isPlaying());
  engine::AssetDb::global().remove<AudioClip>("test_click");
}

// Volume and pause are held by the Audio service of an engine. After the first engine is gone, the
// static calls reach the second one's service, which has its defaults: full volume and not paused.
TEST(AudioRuns, ListenerStateBelongsToOneRun) {
  engine::Log::setEcho(false);
  {
    Engine first;
    AudioListener::setListenerVolume(0.0f);
    AudioListener::setListenerPaused(true);
    EXPECT_EQ(AudioListener::listenerVolume(), 0.0f);
  }
  Engine second;
  EXPECT_EQ(AudioListener::listenerVolume(), 1.0f);
  EXPECT_FALSE(AudioListener::listenerPaused());
}

}  // namespace
