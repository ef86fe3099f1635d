#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/render/clip_maker.h"
#include "platform/render/voice_mixer.h"

namespace engine {
namespace {

constexpr int kRate = 1000;

// A clip whose sample i is i / n, so the mixed value says where playback is.
std::shared_ptr<AudioClip> ramp(size_t n, int rate = kRate) {
  std::vector<float> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<float>(i) / static_cast<float>(n);
  return std::make_shared<AudioClip>(std::move(s), rate);
}

std::shared_ptr<AudioClip> constant(float v, size_t n) {
  return std::make_shared<AudioClip>(std::vector<float>(n, v), kRate);
}

AudioVoice voice(const AudioSource& s, std::shared_ptr<AudioClip> clip, double position = 0, float gain = 1,
                 bool loop = false, float pitch = 1, uint64_t playId = 1) {
  AudioVoice v;
  v.source = &s;
  v.playId = playId;
  v.clip = std::move(clip);
  v.position = position;
  v.gain = gain;
  v.pitch = pitch;
  v.loop = loop;
  return v;
}

std::vector<float> mix(VoiceMixer& m, size_t frames) {
  std::vector<float> out(frames, 99.0f);
  m.mix(out.data(), frames);
  return out;
}

TEST(VoiceMixer, GainsOfVoicesAddUpAndClip) {
  AudioSource a, b;
  struct Case {
    float ga, gb, expect;
  };
  for (Case c : std::vector<Case>{{1, 0, 0.5f}, {0.5f, 0, 0.25f}, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, {0, 0, 0}}) {
    VoiceMixer m(kRate);
    m.update({voice(a, constant(0.5f, 100), 0, c.ga), voice(b, constant(0.5f, 100), 0, c.gb)}, 1);
    const auto out = mix(m, 10);
    EXPECT_NEAR(out[5], c.expect, 1e-5) << c.ga << " " << c.gb;
  }
  VoiceMixer loud(kRate);
  loud.update({voice(a, constant(0.8f, 100)), voice(b, constant(0.8f, 100))}, 1);
  EXPECT_FLOAT_EQ(mix(loud, 4)[0], 1.0f);
}

TEST(VoiceMixer, PlaysOnFromTheEnginesPositionAndEndsOrLoops) {
  AudioSource s;
  VoiceMixer m(kRate);
  m.update({voice(s, ramp(100), 0.05)}, 1);  // sample 50
  auto out = mix(m, 100);
  EXPECT_NEAR(out[0], 0.50f, 1e-4);
  EXPECT_NEAR(out[49], 0.99f, 1e-4);
  EXPECT_FLOAT_EQ(out[50], 0) << "a clip that is not looped ends";

  VoiceMixer looped(kRate);
  looped.update({voice(s, ramp(100), 0.05, 1, true)}, 1);
  out = mix(looped, 100);
  EXPECT_NEAR(out[50], 0.0f, 1e-4);
  EXPECT_NEAR(out[60], 0.10f, 1e-4);
}

TEST(VoiceMixer, FollowsTheEngineOnlyWhenItDriftsAway) {
  AudioSource s;
  VoiceMixer m(kRate);
  auto clip = ramp(1000);
  m.update({voice(s, clip, 0)}, 1);
  mix(m, 100);  // now at sample 100
  // The engine's clock runs a little apart from the device's: no jump.
  m.update({voice(s, clip, 0.12)}, 1);
  EXPECT_NEAR(mix(m, 1)[0], 0.100f, 1e-4);
  // A seek: the engine is far away, so playback goes there.
  m.update({voice(s, clip, 0.6)}, 1);
  EXPECT_NEAR(mix(m, 1)[0], 0.600f, 1e-4);
}

TEST(VoiceMixer, PitchAndClipRatesChangeTheSpeed) {
  AudioSource s;
  VoiceMixer fast(kRate);
  fast.update({voice(s, ramp(1000), 0, 1, false, 2)}, 1);
  EXPECT_NEAR(mix(fast, 100)[50], 0.100f, 1e-4);
  VoiceMixer half(kRate);
  half.update({voice(s, ramp(1000, kRate / 2), 0)}, 1);
  EXPECT_NEAR(mix(half, 100)[51], 0.0255f, 1e-4) << "a clip at half the rate is stretched and interpolated";
}

TEST(VoiceMixer, AGainChangeRampsAndAStoppedVoiceFadesOut) {
  AudioSource s;
  VoiceMixer m(kRate);
  auto clip = constant(1, 10000);
  m.update({voice(s, clip, 0, 1)}, 1);
  mix(m, 10);
  m.update({voice(s, clip, 0.01, 0)}, 1);
  auto out = mix(m, 100);
  EXPECT_GT(out[0], 0.95f);
  EXPECT_NEAR(out[50], 0.5f, 0.02f);
  EXPECT_LT(out[99], 0.02f);
  EXPECT_FLOAT_EQ(mix(m, 10)[5], 0);
  EXPECT_EQ(m.voiceCount(), 1u) << "at gain 0 it is still playing";

  m.update({voice(s, clip, 0.12, 1)}, 1);
  mix(m, 10);
  m.update({}, 1);  // paused or stopped
  EXPECT_EQ(m.voiceCount(), 0u);
  out = mix(m, 100);
  EXPECT_GT(out[0], 0.9f);
  EXPECT_LT(out[99], 0.02f);
  EXPECT_FLOAT_EQ(mix(m, 10)[0], 0);
}

TEST(VoiceMixer, ANewPlayOrANewRunStartsAFreshVoice) {
  AudioSource s;
  VoiceMixer m(kRate);
  auto clip = ramp(1000);
  m.update({voice(s, clip, 0, 1, false, 1, 1)}, 1);
  mix(m, 300);
  // Played again from the start: the old voice fades out within a buffer, the new one runs from 0.
  m.update({voice(s, clip, 0, 1, false, 1, 2)}, 1);
  mix(m, 100);
  EXPECT_NEAR(mix(m, 1)[0], 0.1f, 1e-3);
  // The same source address and play count in a new run is another voice too.
  m.update({voice(s, clip, 0, 1, false, 1, 2)}, 2);
  EXPECT_EQ(m.voiceCount(), 1u);
  mix(m, 100);
  EXPECT_NEAR(mix(m, 1)[0], 0.1f, 1e-3);
}

// A clip made on first use: the mixer has the worker make it and starts the voice
// where the engine is once it is there; with no worker it makes the clip itself.
TEST(VoiceMixer, AClipMadeOnUseStartsWhereTheEngineIsOnceReady) {
  AudioSource s;
  auto onUse = [] {
    return std::make_shared<AudioClip>(1000, kRate, [] { return ramp(1000)->samples(); });
  };
  {
    ClipMaker maker;
    VoiceMixer m(kRate);
    m.setClipMaker(&maker);
    auto clip = onUse();
    m.update({voice(s, clip, 0.0)}, 1);
    for (int i = 0; i < 500 && !clip->ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(clip->ready());
    m.update({voice(s, clip, 0.25)}, 1);
    EXPECT_EQ(m.voiceCount(), 1u);
    EXPECT_NEAR(mix(m, 1)[0], 0.25f, 1e-3);
  }
  VoiceMixer m(kRate);
  auto clip = onUse();
  m.update({voice(s, clip, 0.5)}, 1);
  EXPECT_TRUE(clip->ready());
  EXPECT_NEAR(mix(m, 1)[0], 0.5f, 1e-3);
}

}  // namespace
}  // namespace engine
