/*
 * Checks the generated sounds by their samples alone: length, loudness, clean ends, loop seams,
 * and equality between the immediate and the deferred way of making a clip. The tests walk
 * soundNames(), so a new sound is covered by them as soon as it is listed, but it also needs a row
 * in the table of expected seconds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "tools/sfx/synth.h"

namespace {

double rms(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  // An empty clip counts as silence; dividing by its zero size would give NaN.
  return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

TEST(Synth, EverySoundIsAudibleInRangeAndOfItsLength) {
  const std::map<std::string, double> seconds = {
      {"menu_music", 8.0}, {"gameplay_music", 8.0}, {"button_click", 0.08}, {"countdown_beep", 0.3},
      {"countdown_go", 0.7}, {"checkpoint", 0.9},   {"crash", 1.2},         {"finish", 2.4},
      {"fail", 1.8},         {"coin", 0.35},        {"alarm", 0.5},         {"engine_idle", 1.0},
      {"scream", 1.4},       {"ghost_moan", 2.0},   {"whisper", 1.6},
  };
  // With the membership check below, equal sizes mean the list and the table match, provided no
  // listed name repeats.
  ASSERT_EQ(sfx::soundNames().size(), seconds.size());
  for (const std::string& name : sfx::soundNames()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(seconds.count(name));
    auto clip = sfx::synthesize(name);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, name);
    EXPECT_EQ(clip->sampleRate, sfx::kSampleRate);
    // One sample of slack, since a length need not be whole: 0.35 s is 7717.5 samples.
    EXPECT_NEAR(clip->length(), seconds.at(name), 1.0 / sfx::kSampleRate);
    float peak = 0;
    for (float v : clip->samples()) {
      ASSERT_TRUE(std::isfinite(v));
      ASSERT_LE(std::abs(v), 1.0f);
      peak = std::max(peak, std::abs(v));
    }
    EXPECT_GT(peak, 0.5f);
    // Peak alone would pass a lone spike: one full-scale sample in 22050 has an rms of about
    // 0.007.
    EXPECT_GT(rms(clip->samples()), 0.02);
    if (!sfx::isLoop(name)) {
      EXPECT_LT(std::abs(clip->samples().back()), 1e-3f) << "a one-shot ends in silence";
      EXPECT_LT(std::abs(clip->samples().front()), 0.1f) << "a one-shot starts without a step";
    }
  }
  EXPECT_FALSE(sfx::synthesize("no_such_sound"));
}

// A loop played end to end must not step at the seam any harder than it moves
// anywhere inside.
TEST(Synth, LoopsJoinWithoutAClick) {
  int loops = 0;
  for (const std::string& name : sfx::soundNames()) {
    if (!sfx::isLoop(name)) continue;
    ++loops;
    auto clip = sfx::synthesize(name);
    const auto& s = clip->samples();
    float largestStep = 0;
    for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << name;
  }
  // Keeps the test from passing with nothing checked if isLoop() stops recognising names.
  EXPECT_EQ(loops, 3);
}

TEST(Synth, SameNameSameSamplesMadeAtOnceOrOnFirstUse) {
  for (const std::string& name : sfx::soundNames()) {
    auto a = sfx::synthesize(name);
    auto b = sfx::synthesizeOnUse(name);
    ASSERT_TRUE(b);
    // Must come before samples() is called on b, as that first read makes the clip ready.
    EXPECT_FALSE(b->ready()) << name;
    EXPECT_EQ(b->length(), a->length()) << name;
    EXPECT_EQ(b->name, name);
    EXPECT_EQ(b->samples(), a->samples()) << name;
    EXPECT_TRUE(b->ready()) << name;
    EXPECT_EQ(b->frames(), a->samples().size()) << name;
  }
  EXPECT_FALSE(sfx::synthesizeOnUse("no_such_sound"));
}

}  // namespace
