#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/render/render_scale.h"

namespace engine {
namespace {

constexpr double kTarget = 1.0 / 60;

void frames(RenderScale& s, int n, double seconds) {
  for (int i = 0; i < n; ++i) s.frameTook(seconds, kTarget);
}

TEST(RenderScale, StartsFullAndHoldsAFixedShare) {
  RenderScale automatic;
  EXPECT_EQ(automatic.value(), 1.0f);
  EXPECT_TRUE(automatic.automatic());
  RenderScale fixed(0.6f);
  frames(fixed, 10 * RenderScale::kWindow, kTarget * 3);
  EXPECT_EQ(fixed.value(), 0.6f);
  EXPECT_FALSE(fixed.automatic());
}

TEST(RenderScale, StepsDownWhileFramesRunLongAndBackUpWithRoomToSpare) {
  RenderScale s;
  // One slow frame in a window of fast ones is not a trend.
  frames(s, RenderScale::kWindow - 1, kTarget * 0.8);
  frames(s, 1, kTarget * 2);
  EXPECT_EQ(s.value(), 1.0f);

  frames(s, RenderScale::kWindow - 1, kTarget * 2);
  EXPECT_EQ(s.value(), 1.0f) << "judged only once a window is full";
  frames(s, 1, kTarget * 2);
  EXPECT_EQ(s.value(), 1.0f - RenderScale::kStep);
  frames(s, 20 * RenderScale::kWindow, kTarget * 2);
  EXPECT_EQ(s.value(), RenderScale::kMin);

  // Frames just inside the target hold the share where it is.
  frames(s, 5 * RenderScale::kWindow, kTarget * 0.9);
  EXPECT_EQ(s.value(), RenderScale::kMin);
  frames(s, 20 * RenderScale::kWindow, kTarget * 0.3);
  EXPECT_EQ(s.value(), 1.0f);
}

// A machine on which each share costs its own frame time, in targets, from full
// down to the smallest: where the scale settles by the third window, and that
// it stays there up to the twelfth.
TEST(RenderScale, SettlesOnAShareThatPaysForItsPass) {
  struct Case {
    const char* what;
    std::array<double, 5> cost;
    float settled;
  };
  const Case cases[] = {
      {"each step down is faster", {2.0, 1.6, 1.2, 0.9, 0.7}, 0.625f},
      {"the first step costs more than it saves", {1.2, 1.5, 0.9, 0.6, 0.5}, 0.75f},
      {"with room at a share seen too slow above it, no going back up", {1.2, 1.5, 0.55, 0.5, 0.45}, 0.75f},
      {"nothing smaller is faster: full", {1.2, 1.4, 1.5, 1.55, 1.6}, 1.0f},
  };
  for (const Case& c : cases) {
    RenderScale s;
    std::vector<float> shares;
    for (int w = 0; w < 12; ++w) {
      const auto level = static_cast<size_t>((1.0f - s.value()) / RenderScale::kStep + 0.5f);
      frames(s, RenderScale::kWindow, kTarget * c.cost[level]);
      shares.push_back(s.value());
    }
    for (size_t w = 5; w < shares.size(); ++w) EXPECT_EQ(shares[w], c.settled) << c.what << ", window " << w;
  }
}

}  // namespace
}  // namespace engine
