#include <gtest/gtest.h>

#include "platform/render/render_scale.h"

namespace engine {
namespace {

constexpr double kTarget = 1.0 / 60;

void frames(RenderScale& s, int n, double seconds) {
  for (int i = 0; i < n; ++i) s.frameTook(seconds, kTarget);
}

TEST(RenderScale, StartsByTheRendererAndHoldsAFixedShare) {
  RenderScale gpu;
  gpu.start(false);
  EXPECT_EQ(gpu.value(), 1.0f);
  RenderScale software;
  software.start(true);
  EXPECT_EQ(software.value(), RenderScale::kSoftwareStart);

  RenderScale fixed(0.6f);
  fixed.start(true);
  frames(fixed, 10 * RenderScale::kWindow, kTarget * 3);
  EXPECT_EQ(fixed.value(), 0.6f);
  EXPECT_FALSE(fixed.automatic());
}

TEST(RenderScale, StepsDownWhileFramesRunLongAndBackUpWithRoomToSpare) {
  RenderScale s;
  s.start(false);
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

}  // namespace
}  // namespace engine
