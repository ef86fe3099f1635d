/*
 * Paints icons in memory with one fixed fill and outline colour and judges the resulting pixels,
 * with no reference images. The tests read coverage from alpha and paint from the colour channels,
 * through small helpers that compare two colours, count differing pixels or measure mirror
 * symmetry. They cover the outline and soft rim, the symmetry of shapes, the distinctness of
 * digits and the centring in non-square sizes. The last test takes the other way in, from a
 * description record through the codec to makeTexture, and expects the same pixels as a direct
 * call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/gfx/icon.h"
#include "platform/gfx/texture.h"

using engine::Color;
using engine::IconShape;
using engine::Texture;

namespace {

// The two colours are 0.88 apart in red, far beyond the 2/255 and 0.3 limits used below, so fill
// cannot pass for outline.
const Color kFill{1.0f, 0.62f, 0.1f, 1}, kOutline{0.12f, 0.05f, 0.2f, 1};

struct Named {
  IconShape shape;
  const char* name;
};
// Drives both the pixel checks and the name checks, so a shape missing from this table gets
// neither. The strings are the names a description must use.
const std::vector<Named> kShapes = {
    {IconShape::Heart, "Heart"},     {IconShape::Coin, "Coin"},           {IconShape::Lock, "Lock"},
    {IconShape::Flag, "Flag"},       {IconShape::Clock, "Clock"},         {IconShape::Pause, "Pause"},
    {IconShape::Restart, "Restart"}, {IconShape::ArrowLeft, "ArrowLeft"}, {IconShape::ArrowRight, "ArrowRight"},
    {IconShape::Brake, "Brake"},     {IconShape::Throttle, "Throttle"},   {IconShape::Circle, "Circle"},
    {IconShape::Digit0, "Digit0"},   {IconShape::Digit1, "Digit1"},       {IconShape::Digit2, "Digit2"},
    {IconShape::Digit3, "Digit3"},   {IconShape::Digit4, "Digit4"},       {IconShape::Digit5, "Digit5"},
    {IconShape::Digit6, "Digit6"},   {IconShape::Digit7, "Digit7"},       {IconShape::Digit8, "Digit8"},
    {IconShape::Digit9, "Digit9"}};

// Several tests hard-code rows, columns and pixel counts for the default 64 by 64, so changing the
// default means changing them too.
std::shared_ptr<Texture> paint(IconShape shape, int width = 64, int height = 64) {
  return engine::paintIcon(shape, width, height, kFill, kOutline);
}

// The largest difference in one channel. Alpha is left out so that callers can judge colour and
// coverage separately.
float rgbDistance(const Color& a, const Color& b) {
  return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}
// Allows two steps of an 8-bit channel, about 0.008, for rounding.
bool near(const Color& a, const Color& b) {
  return rgbDistance(a, b) <= 2 / 255.0f && std::fabs(a.a - b.a) <= 2 / 255.0f;
}

// Pixels where two same-sized icons clearly disagree in coverage or colour.
int differing(const Texture& a, const Texture& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const Color p = a.pixel(x, y), q = b.pixel(x, y);
      // Colour counts only where both pixels are more than half covered, since the colour of a
      // nearly clear pixel is not visible. A switch from fill to outline differs by 0.88 and so
      // counts.
      if (std::fabs(p.a - q.a) > 0.5f || (p.a > 0.5f && q.a > 0.5f && rgbDistance(p, q) > 0.3f)) ++n;
    }
  return n;
}

TEST(Icon, EveryShapeIsOutlinedAntiAliasedAndInsideAClearBorder) {
  for (const Named& s : kShapes) {
    SCOPED_TRACE(s.name);
    auto t = paint(s.shape);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->width(), 64);
    int solid = 0, partial = 0, outlined = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const Color c = t->pixel(x, y);
        // The outermost ring of pixels must be fully clear, so no shape is cut off by the edge of
        // its texture.
        if (x == 0 || y == 0 || x == 63 || y == 63) {
          EXPECT_EQ(c.a, 0.0f) << x << "," << y;
        }
        if (c.a == 1.0f) ++solid;
        if (c.a == 1.0f && rgbDistance(c, kOutline) <= 2 / 255.0f) ++outlined;
        if (c.a > 0 && c.a < 1) {
          ++partial;
          // Straight colour: the soft rim keeps the outline's colour instead of fading to black.
          EXPECT_LE(rgbDistance(c, kOutline), 2 / 255.0f) << x << "," << y;
        }
      }
    // Integer division makes this 409, so at least 410 of the 4096 pixels must be opaque. The
    // limits are loose floors that catch an empty, hard-edged or unoutlined icon without fixing
    // its exact drawing.
    EXPECT_GT(solid, 64 * 64 / 10);
    EXPECT_GT(partial, 40);
    EXPECT_GT(outlined, 100);
  }
}

// Six percent of 64 pixels is 3.84, hence a band of 3 to 5 whole pixels.
TEST(Icon, FillInsideAnOutlineBandOfAboutSixPercent) {
  for (IconShape shape : {IconShape::Heart, IconShape::Circle, IconShape::Pause, IconShape::Brake}) {
    SCOPED_TRACE(static_cast<int>(shape));
    auto t = paint(shape);
    const int row = 44;  // below the highlight
    // In from the right edge: the soft rim, the outline band, then the fill.
    int x = 63;
    while (x > 32 && t->pixel(x, row).a < 1) --x;
    int band = 0;
    // Starts on the first opaque pixel and leaves x on the first one that is no longer outline
    // colour. That pixel may be a mix of both colours, so the fill is sampled two further in.
    // Stopping at column 32 keeps a shape without an edge here from running the walk off the
    // texture.
    for (; x > 32 && rgbDistance(t->pixel(x, row), kOutline) <= 2 / 255.0f; --x) ++band;
    EXPECT_GE(band, 3);
    EXPECT_LE(band, 5);
    EXPECT_TRUE(near(t->pixel(x - 2, row), kFill)) << x;  // past the blend of a slanted edge
  }
  for (IconShape shape : {IconShape::Heart, IconShape::Circle}) {
    auto t = paint(shape);
    EXPECT_TRUE(near(t->pixel(32, 32), kFill)) << static_cast<int>(shape);
  }
}

TEST(Icon, SymmetricShapesMirrorAndRightArrowMirrorsLeft) {
  // Compares each pixel of a with the one in the mirrored column of b: at width 50, column 0 meets
  // column 49. Passing the same texture twice measures its own symmetry.
  auto mirrorError = [](const Texture& a, const Texture& b) {
    float worst = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        const Color p = a.pixel(x, y), q = b.pixel(a.width() - 1 - x, y);
        worst = std::max({worst, rgbDistance(p, q), std::fabs(p.a - q.a)});
      }
    return worst;
  };
  for (IconShape shape : {IconShape::Heart, IconShape::Coin, IconShape::Lock, IconShape::Pause, IconShape::Circle,
                          IconShape::Digit0, IconShape::Digit8}) {
    auto t = paint(shape, 61, 61);  // odd, so the middle column mirrors onto itself
    EXPECT_LE(mirrorError(*t, *t), 2 / 255.0f) << static_cast<int>(shape);
  }
  auto left = paint(IconShape::ArrowLeft, 50, 50), right = paint(IconShape::ArrowRight, 50, 50);
  // The arrows must match bit for bit, while the symmetric shapes above are allowed rounding
  // differences.
  EXPECT_EQ(mirrorError(*left, *right), 0.0f);
  EXPECT_GT(differing(*left, *right), 200);  // and it does point the other way
  // A control: the flag is lopsided, so a measure that reported no error for everything would fail
  // here.
  EXPECT_GT(mirrorError(*paint(IconShape::Flag), *paint(IconShape::Flag)), 0.5f);
}

TEST(Icon, DigitsAreClearlyDifferent) {
  std::vector<std::shared_ptr<Texture>> digits;
  // Relies on the ten digit enumerators being consecutive, in order from Digit0.
  for (int d = 0; d < 10; ++d) digits.push_back(paint(static_cast<IconShape>(static_cast<int>(IconShape::Digit0) + d)));
  // Checks all 45 pairs. The limit is 4096 / 20 = 204 pixels, about a twentieth of the icon.
  for (int a = 0; a < 10; ++a)
    for (int b = a + 1; b < 10; ++b) EXPECT_GT(differing(*digits[a], *digits[b]), 64 * 64 / 20) << a << " vs " << b;
}

TEST(Icon, NonSquareSizesPadTheLongerSide) {
  for (IconShape shape : {IconShape::Flag, IconShape::Digit2, IconShape::Circle}) {
    SCOPED_TRACE(static_cast<int>(shape));
    // The icon keeps the size of the shorter side and is centred. At 100 wide the spare 36 columns
    // split into 18 and 18, so it fills columns 18 to 81; at 90 tall the spare 26 rows put it in
    // rows 13 to 76. The padding is compared in colour as well as alpha.
    auto square = paint(shape, 64, 64), wide = paint(shape, 100, 64), tall = paint(shape, 64, 90);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 100; ++x) {
        const Color want = x >= 18 && x < 82 ? square->pixel(x - 18, y) : Color::clear();
        ASSERT_TRUE(near(wide->pixel(x, y), want)) << x << "," << y;
      }
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 64; ++x) {
        const Color want = y >= 13 && y < 77 ? square->pixel(x, y - 13) : Color::clear();
        ASSERT_TRUE(near(tall->pixel(x, y), want)) << x << "," << y;
      }
  }
}

TEST(Icon, ManifestDescribesIconsByShapeName) {
  engine::TextureDesc desc;
  // Repeats kFill and kOutline as numbers, so that the texture can be compared exactly with one
  // from paint.
  const engine::Value record(engine::ValueRecord{{"kind", "Icon"},
                                                 {"shape", "Digit7"},
                                                 {"width", 40},
                                                 {"height", 32},
                                                 {"color", engine::ValueList{1.0, 0.62, 0.1, 1}},
                                                 {"color2", engine::ValueList{0.12, 0.05, 0.2, 1}},
                                                 {"wrap", "Clamp"}});
  // The codec returns an empty string on success and a message otherwise.
  ASSERT_EQ(engine::Codec<engine::TextureDesc>::set(desc, record), "");
  std::string error;
  auto t = engine::makeTexture(desc, "", error);
  ASSERT_NE(t, nullptr) << error;
  EXPECT_EQ(t->wrap, engine::TextureWrap::Clamp);
  EXPECT_EQ(t->pixels(), paint(IconShape::Digit7, 40, 32)->pixels());

  for (const Named& s : kShapes) {
    IconShape shape = IconShape::Heart;
    EXPECT_EQ(engine::Codec<IconShape>::set(shape, engine::Value(s.name)), "") << s.name;
    EXPECT_EQ(shape, s.shape) << s.name;
  }
  engine::TextureDesc odd;
  EXPECT_NE(engine::Codec<engine::TextureDesc>::set(odd, engine::Value(engine::ValueRecord{{"shape", "Star"}})), "");

  // Only the size changes in a description that has just worked, so the size must be what is
  // refused: zero, negative, or too large.
  for (auto [w, h] : {std::pair{0, 32}, std::pair{32, -1}, std::pair{32, 9000}}) {
    desc.width = w;
    desc.height = h;
    error.clear();
    EXPECT_EQ(engine::makeTexture(desc, "", error), nullptr);
    EXPECT_NE(error.find("size"), std::string::npos) << error;
  }
  // The size is made valid again so that the shape is the only fault. The cast gives a value the
  // codec would not produce from a name.
  desc.width = desc.height = 16;
  desc.shape = static_cast<IconShape>(99);
  EXPECT_EQ(engine::makeTexture(desc, "", error), nullptr);
  EXPECT_NE(error.find("shape"), std::string::npos) << error;
}

}  // namespace
