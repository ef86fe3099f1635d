/*
 * Tests the mixer without any audio source: reading, setting and clearing parameters, the reset
 * between runs, and the step from decibels to gain. Each test creates an Engine, since current
 * values belong to the run of the current engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

using engine::AudioMixer;
using engine::Engine;

namespace {

// BG_Sound starts at 0 dB, which is unity gain, and Music at -10 dB, so a reset to the asset value
// can be told from a reset to zero.
std::shared_ptr<AudioMixer> gameMixer() {
  auto m = std::make_shared<AudioMixer>();
  m->name = "Audio_Mixer";
  m->expose("BG_Sound", 0.0f);
  m->expose("Music", -10.0f);
  m->addGroup("Sounds", "BG_Sound");
  m->addGroup("Music", "Music");
  return m;
}

TEST(AudioMixerTest, ExposedParametersSetReadAndClear) {
  engine::Log::setEcho(false);
  Engine e;
  auto m = gameMixer();
  float v = 123;
  ASSERT_TRUE(m->getFloat("Music", v));
  EXPECT_FLOAT_EQ(v, -10.0f);
  EXPECT_TRUE(m->setFloat("Music", -35.5f));
  ASSERT_TRUE(m->getFloat("Music", v));
  EXPECT_FLOAT_EQ(v, -35.5f);
  EXPECT_TRUE(m->getFloat("BG_Sound", v));
  EXPECT_FLOAT_EQ(v, 0.0f);

  // Counting from this line on keeps earlier log output out of the result.
  const size_t from = engine::Log::lineCount();
  EXPECT_FALSE(m->setFloat("music", 1.0f));  // names are exact
  EXPECT_EQ(engine::Log::count("no exposed parameter \"music\"", from), 1);
  // A marker value: a failed read must leave the caller's variable alone.
  v = 7;
  EXPECT_FALSE(m->getFloat("Master", v));
  EXPECT_FLOAT_EQ(v, 7.0f);
  EXPECT_FALSE(m->setFloat("Music", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FALSE(m->setFloat("Music", std::numeric_limits<float>::infinity()));
  ASSERT_TRUE(m->getFloat("Music", v));
  EXPECT_FLOAT_EQ(v, -35.5f);

  EXPECT_TRUE(m->clearFloat("Music"));
  ASSERT_TRUE(m->getFloat("Music", v));
  EXPECT_FLOAT_EQ(v, -10.0f);
  EXPECT_FALSE(m->clearFloat("Master"));
  EXPECT_EQ(m->exposedParameters(), (std::vector<std::string>{"BG_Sound", "Music"}));
}

TEST(AudioMixerTest, EveryRunStartsFromTheAssetValues) {
  engine::Log::setEcho(false);
  auto m = gameMixer();
  float v = 0;
  {
    // The scope ends the first engine before the second is made. The mixer outlives it and still
    // holds -40 until the next getFloat notices the new run.
    Engine first;
    ASSERT_TRUE(m->setFloat("BG_Sound", -40.0f));
    ASSERT_TRUE(m->getFloat("BG_Sound", v));
    EXPECT_FLOAT_EQ(v, -40.0f);
  }
  Engine second;
  ASSERT_TRUE(m->getFloat("BG_Sound", v));
  EXPECT_FLOAT_EQ(v, 0.0f);
  EXPECT_FLOAT_EQ(m->groupGain("Sounds"), 1.0f);
}

TEST(AudioMixerTest, GroupGainFollowsItsVolumeParameterInDecibels) {
  engine::Log::setEcho(false);
  Engine e;
  auto m = gameMixer();
  m->addGroup("Ambience", "");
  // Covers both limits: -80 dB is already silent, and 60 dB is capped at 20 dB, giving 10^(20/20)
  // = 10.
  const std::vector<std::pair<float, float>> dbToGain = {
      {0.0f, 1.0f}, {-6.0206f, 0.5f}, {-20.0f, 0.1f}, {-80.0f, 0.0f}, {-200.0f, 0.0f}, {6.0206f, 2.0f}, {60.0f, 10.0f},
  };
  for (auto [db, gain] : dbToGain) {
    ASSERT_TRUE(m->setFloat("BG_Sound", db));
    EXPECT_NEAR(m->groupGain("Sounds"), gain, 1e-4) << db << " dB";
  }
  // Music was not touched by the loop, so it is still at -10 dB: 10^(-10/20).
  EXPECT_NEAR(m->groupGain("Music"), std::pow(10.0f, -0.5f), 1e-6);
  EXPECT_FLOAT_EQ(m->groupGain("Ambience"), 1.0f);
  EXPECT_FLOAT_EQ(m->groupGain("Unknown"), 1.0f);
  EXPECT_TRUE(m->hasGroup("Ambience"));
  EXPECT_FALSE(m->hasGroup("Unknown"));
}

}  // namespace
