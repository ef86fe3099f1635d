#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/tween/ease.h"

using engine::Ease;
using engine::evaluateEase;

namespace {

const std::vector<Ease> kAll = {Ease::Linear,     Ease::InQuad,  Ease::OutQuad, Ease::InOutQuad,
                                Ease::InElastic,  Ease::OutElastic, Ease::Flash, Ease::InFlash,
                                Ease::OutFlash,   Ease::InOutFlash};

TEST(Ease, EveryCurveStartsAtZeroAndLandsExactlyOnOne) {
  for (Ease e : kAll) {
    SCOPED_TRACE(static_cast<int>(e));
    EXPECT_EQ(evaluateEase(e, 0.0f), 0.0f);
    EXPECT_EQ(evaluateEase(e, 1.0f), 1.0f);
    EXPECT_EQ(evaluateEase(e, -0.5f), 0.0f);
    EXPECT_EQ(evaluateEase(e, 1.5f), 1.0f);
    // Just inside the ends the curve is close to them, not jumping.
    EXPECT_NEAR(evaluateEase(e, 1e-4f), 0.0f, 0.01f);
    EXPECT_NEAR(evaluateEase(e, 1 - 1e-4f), 1.0f, 0.01f);
  }
}

TEST(Ease, CurvesWithoutOvershootRiseSteadilyWithinRange) {
  for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad}) {
    float last = 0;
    for (int i = 0; i <= 200; ++i) {
      float v = evaluateEase(e, i / 200.0f);
      EXPECT_GE(v, last) << static_cast<int>(e) << " at " << i;
      EXPECT_LE(v, 1.0f);
      last = v;
    }
  }
  EXPECT_LT(evaluateEase(Ease::InQuad, 0.5f), 0.5f);
  EXPECT_GT(evaluateEase(Ease::OutQuad, 0.5f), 0.5f);
}

// Amplitude 1, period 0.3: the wave crosses zero every 0.15 before the end, its
// envelope grows by 2^(10 (t - 1)), and its deepest dip, about -0.373, comes
// just after the crest of the sine at t = 0.85.
TEST(Ease, InElasticHasTheCustomaryShape) {
  EXPECT_NEAR(evaluateEase(Ease::InElastic, 0.925f), 0.0f, 1e-5);
  EXPECT_NEAR(evaluateEase(Ease::InElastic, 0.775f), 0.0f, 1e-5);
  EXPECT_NEAR(evaluateEase(Ease::InElastic, 0.85f), -std::pow(2.0f, -1.5f), 1e-5);
  EXPECT_NEAR(evaluateEase(Ease::InElastic, 0.7f), std::pow(2.0f, -3.0f), 1e-5);
  float lowest = 1, lowestAt = 0;
  for (int i = 0; i <= 1000; ++i) {
    float t = i / 1000.0f, v = evaluateEase(Ease::InElastic, t);
    if (v < lowest) {
      lowest = v;
      lowestAt = t;
    }
    if (t < 0.25f) {
      EXPECT_LT(std::fabs(v), 0.006f) << t;  // barely moves at first
    }
    EXPECT_LE(v, 1.0f);
  }
  EXPECT_GT(lowestAt, 0.85f);
  EXPECT_LT(lowestAt, 0.875f);
  EXPECT_NEAR(lowest, -0.373f, 0.001f);

  // An amplitude below 1 cannot reach the target and reads as 1.
  EXPECT_FLOAT_EQ(evaluateEase(Ease::InElastic, 0.85f, {0.5f, 0.3f}), evaluateEase(Ease::InElastic, 0.85f));
  // Out is in mirrored through the centre.
  for (float t : {0.1f, 0.15f, 0.37f, 0.8f})
    EXPECT_NEAR(evaluateEase(Ease::OutElastic, t), 1 - evaluateEase(Ease::InElastic, 1 - t), 1e-5) << t;
}

TEST(Ease, FlashSweepsToTheTargetAndBackAnOddNumberOfTimes) {
  // Three flashes over a linear base: up at a third, back down at two thirds.
  EXPECT_NEAR(evaluateEase(Ease::Flash, 1 / 3.0f), 1.0f, 1e-5);
  EXPECT_NEAR(evaluateEase(Ease::Flash, 2 / 3.0f), 0.0f, 1e-5);
  // An even count is raised to the next odd one so the curve still lands on 1.
  EXPECT_FLOAT_EQ(evaluateEase(Ease::Flash, 0.4f, {2, 0}), evaluateEase(Ease::Flash, 0.4f, {3, 0}));
  EXPECT_NEAR(evaluateEase(Ease::Flash, 0.5f, {1, 0}), 0.5f, 1e-5);
  // Decay makes the later dips shallower: (1 - 0.5)^2 of a full dip at two thirds.
  EXPECT_NEAR(evaluateEase(Ease::Flash, 2 / 3.0f, {3, 0.5f}), 0.75f, 1e-5);
  // In-out is point-symmetric about the middle, and both halves reach the bounds.
  float highest = 0, lowestAfterPeak = 1;
  for (int i = 1; i < 100; ++i) {
    float t = i / 100.0f, v = evaluateEase(Ease::InOutFlash, t);
    EXPECT_NEAR(v + evaluateEase(Ease::InOutFlash, 1 - t), 1.0f, 1e-5) << t;
    highest = std::max(highest, v);
    if (highest > 0.99f) lowestAfterPeak = std::min(lowestAfterPeak, v);
  }
  EXPECT_GT(highest, 0.99f);
  EXPECT_LT(lowestAfterPeak, 0.01f);
}

TEST(Ease, PunchSwingsOutThenReboundsByElasticityAndSettles) {
  // Two vibrations: four lobes of a quarter each.
  EXPECT_EQ(engine::punchOffset(0, 2, 0.75f), 0.0f);
  EXPECT_EQ(engine::punchOffset(1, 2, 0.75f), 0.0f);
  EXPECT_NEAR(engine::punchOffset(0.125f, 2, 0.75f), 1.0f, 1e-5);
  EXPECT_NEAR(engine::punchOffset(0.375f, 2, 0.75f), -0.75f * 0.75f, 1e-5);
  EXPECT_NEAR(engine::punchOffset(0.625f, 2, 0.75f), 0.5f, 1e-5);
  EXPECT_NEAR(engine::punchOffset(0.5f, 2, 0.75f), 0.0f, 1e-5);
  for (int i = 0; i <= 100; ++i) {
    float u = i / 100.0f;
    EXPECT_GE(engine::punchOffset(u, 3, 0), 0.0f) << u;  // no elasticity: no rebound
    EXPECT_LE(std::fabs(engine::punchOffset(u, 3, 1)), 1.0f);
  }
}

}  // namespace
