/*
 * Checks halveRgba against averages worked out here from the same source pixels. image paints a
 * known gradient, the size cases compare the returned MipLevel channel by channel, and a hand-made
 * 2x2 image pins down the rounding.
 */
#include <gtest/gtest.h>

#include "platform/render/mip_chain.h"

namespace engine {
namespace {

// The 5x3 case has the highest value, 4 * 40 + 2 * 10 + 3 = 183, so no channel wraps round in its
// byte.
std::vector<uint8_t> image(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) px[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<uint8_t>(x * 40 + y * 10 + c);
  return px;
}

TEST(MipChain, HalvesEachSideDownToOnePixelAndAveragesEachBlock) {
  struct Case {
    int w, h, outW, outH;
  };
  // Odd sides round down: 5x3 gives 2x1, and its last column and row enter no block.
  for (const Case& k : {Case{4, 4, 2, 2}, Case{5, 3, 2, 1}, Case{1, 6, 1, 3}, Case{2, 1, 1, 1}, Case{1, 1, 1, 1}}) {
    const auto px = image(k.w, k.h);
    const MipLevel m = halveRgba(px.data(), k.w, k.h);
    ASSERT_EQ(m.width, k.outW) << k.w << "x" << k.h;
    ASSERT_EQ(m.height, k.outH) << k.w << "x" << k.h;
    ASSERT_EQ(m.pixels.size(), static_cast<size_t>(k.outW) * k.outH * 4);
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x)
        for (int c = 0; c < 4; ++c) {
          // The block's pixels, a one-pixel side counted twice.
          const int x1 = std::min(2 * x + 1, k.w - 1), y1 = std::min(2 * y + 1, k.h - 1);
          const auto v = [&](int sx, int sy) { return px[(static_cast<size_t>(sy) * k.w + sx) * 4 + c]; };
          // The bytes add up as int, so the sum cannot overflow. The first block of 1x6 in channel
          // 0 is 0 + 0 + 10 + 10 = 20, and (20 + 2) / 4 gives 5.
          const int sum = v(2 * x, 2 * y) + v(x1, 2 * y) + v(2 * x, y1) + v(x1, y1);
          EXPECT_EQ(m.pixels[(static_cast<size_t>(y) * m.width + x) * 4 + c], (sum + 2) / 4)
              << k.w << "x" << k.h << " at " << x << "," << y << " channel " << c;
        }
  }
}

TEST(MipChain, RoundsToTheNearestValue) {
  // 0, 0, 0, 2 is a mean of 0.5, which rounds up; 0, 0, 0, 1 rounds down.
  const std::vector<uint8_t> half{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 255, 254};
  const MipLevel m = halveRgba(half.data(), 2, 2);
  EXPECT_EQ(m.pixels, (std::vector<uint8_t>{1, 0, 64, 64}));
}

}  // namespace
}  // namespace engine
