/*
 * Exercises textures and sprites from the outside: the colours the generators paint, PNG files
 * written and read back, descriptions turned into textures, and rectangles cut from a sheet.
 * Several tests follow the life of the pixels, which are painted at first use, may be released,
 * and are painted again when next read. Expected values are worked out from the pattern rules or
 * taken from a second texture painted at once with the same inputs. Files go into a temporary
 * directory that lasts as long as its test.
 */
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "platform/core/asset.h"
#include "platform/core/reflect.h"
#include "platform/gfx/icon.h"
#include "platform/gfx/sprite.h"
#include "platform/gfx/texture.h"

using engine::Color;
using engine::Texture;

namespace {

// Owns a directory for one test: made on construction, removed with everything in it on
// destruction. Create it inside a test body, because current_test_info() is null when no test is
// running.
class TempDir {
 public:
  TempDir() {
    path_ = std::filesystem::temp_directory_path() /
            ("gfx_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::string dir() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

void expectColor(const Color& got, const Color& want) {
  EXPECT_NEAR(got.r, want.r, 1 / 255.0f);
  EXPECT_NEAR(got.g, want.g, 1 / 255.0f);
  EXPECT_NEAR(got.b, want.b, 1 / 255.0f);
  EXPECT_NEAR(got.a, want.a, 1 / 255.0f);
}

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 0.5f};

TEST(Texture, GeneratorsPaintWhatTheySay) {
  auto solid = Texture::solid(3, 2, kBlue);
  // Four bytes a pixel, so 3 x 2 pixels take 24 bytes.
  ASSERT_EQ(solid->pixels().size(), 3u * 2 * 4);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) expectColor(solid->pixel(x, y), kBlue);
  expectColor(solid->pixel(3, 0), Color::clear());  // outside reads clear

  auto checker = Texture::checker(10, 7, kRed, kBlue, 4);
  expectColor(checker->pixel(0, 0), kRed);
  expectColor(checker->pixel(3, 3), kRed);
  expectColor(checker->pixel(4, 0), kBlue);
  expectColor(checker->pixel(0, 4), kBlue);
  expectColor(checker->pixel(8, 0), kRed);  // the cut-off cells go on alternating
  // With cells of 4, x = 9 falls in column 2 and y = 6 in row 1; 2 + 1 is odd, which picks the
  // second colour.
  expectColor(checker->pixel(9, 6), kBlue);

  auto gradient = Texture::gradient(2, 5, kRed, kBlue);
  expectColor(gradient->pixel(1, 0), kRed);
  expectColor(gradient->pixel(1, 4), kBlue);
  // Row 2 of 5 lies at 2 / 4 = 0.5 of the way down, since the last row is to be exactly the bottom
  // colour.
  expectColor(gradient->pixel(0, 2), engine::lerp(kRed, kBlue, 0.5f));
}

TEST(Texture, TrackPatternsPaintTheirLinesAndBands) {
  const Color kSea{0, 0, 1, 1};  // opaque, so it reads back exactly
  std::string error;
  engine::TextureDesc stripes;
  stripes.kind = engine::TextureKind::Stripes;
  stripes.width = stripes.height = 16;
  stripes.color = kRed;
  stripes.color2 = kSea;
  stripes.cell = 4;
  auto t = engine::makeTexture(stripes, "", error);
  ASSERT_NE(t, nullptr) << error;
  expectColor(t->pixel(0, 0), kRed);
  expectColor(t->pixel(3, 0), kRed);
  expectColor(t->pixel(2, 2), kSea);  // diagonal: x + y crosses into the next band
  // (7 + 1) / 4 = 2 is even, so the first colour has come round again.
  expectColor(t->pixel(7, 1), kRed);

  // A road's edge lines lie on rows 4-8 from either edge; between them the surface.
  engine::TextureDesc road;
  road.kind = engine::TextureKind::Road;
  road.width = road.height = 32;
  // With both noise colours equal the surface is flat, so a differing pixel between the edge lines
  // can only come from the wet streaks.
  road.color = road.color2 = kSea;
  road.color3 = kRed;
  for (float sheen : {0.0f, 0.5f}) {
    road.sheen = sheen;
    t = engine::makeTexture(road, "", error);
    ASSERT_NE(t, nullptr) << error;
    // In 32 rows the far line covers rows 23 to 27. These are the first and last rows of both
    // lines; the next check takes the rows just outside them.
    for (int y : {4, 8, 23, 27}) expectColor(t->pixel(5, y), kRed);
    for (int y : {3, 9, 22, 28}) EXPECT_NE(t->pixel(5, y), kRed) << y;
    bool streaked = false;
    for (int y = 10; y < 22; ++y)
      for (int x = 0; x < 32; ++x) streaked = streaked || t->pixel(x, y) != kSea;
    // Streaks must appear with sheen and be wholly absent without it.
    EXPECT_EQ(streaked, sheen > 0);
  }

  // Plank seams every four noise cells.
  engine::TextureDesc planks;
  planks.kind = engine::TextureKind::Planks;
  planks.width = planks.height = 16;
  planks.color = planks.color2 = kSea;
  planks.color3 = kRed;
  planks.cell = 2;
  t = engine::makeTexture(planks, "", error);
  ASSERT_NE(t, nullptr) << error;
  // A cell of 2 puts a seam every 8 rows, two rows thick: rows 0 and 1, then 8 and 9.
  for (int y : {0, 1, 8, 9}) expectColor(t->pixel(3, y), kRed);
  for (int y : {2, 7, 10}) expectColor(t->pixel(3, y), kSea);
}

TEST(Texture, NoiseIsRepeatableBoundedAndTiles) {
  auto a = Texture::noise(32, 16, Color::black(), Color::white(), 8, 7);
  auto b = Texture::noise(32, 16, Color::black(), Color::white(), 8, 7);
  // Differs from the other two in its seed alone.
  auto c = Texture::noise(32, 16, Color::black(), Color::white(), 8, 8);
  EXPECT_EQ(a->pixels(), b->pixels());
  EXPECT_NE(a->pixels(), c->pixels());
  float lo = 1, hi = 0;
  for (int y = 0; y < 16; ++y) {
    // Taken afresh for each row, so the wrap-around step is held against the steps of its own row.
    float steepest = 0;
    for (int x = 0; x + 1 < 32; ++x) steepest = std::max(steepest, std::fabs(a->pixel(x + 1, y).r - a->pixel(x, y).r));
    // Wrapping from the last column to the first is no steeper than inside.
    EXPECT_LE(std::fabs(a->pixel(0, y).r - a->pixel(31, y).r), steepest + 1 / 255.0f) << y;
    for (int x = 0; x < 32; ++x) {
      lo = std::min(lo, a->pixel(x, y).r);
      hi = std::max(hi, a->pixel(x, y).r);
      EXPECT_EQ(a->pixel(x, y).a, 1.0f);
    }
  }
  EXPECT_LT(lo, hi);  // not flat
}

TEST(Texture, PngRoundTripAndChannelExpansion) {
  TempDir tmp;
  auto original = Texture::noise(37, 23, Color(1, 0, 0, 0.25f), Color(0, 1, 1, 1), 5, 3);
  // Odd sizes and a varying alpha would show up a wrong row stride or a dropped channel.
  ASSERT_TRUE(original->writePng(tmp.file("noise.png")));
  std::string error;
  auto back = Texture::loadPng(tmp.file("noise.png"), error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->width(), 37);
  EXPECT_EQ(back->height(), 23);
  // PNG is lossless, so the bytes must match exactly, with no tolerance.
  EXPECT_EQ(back->pixels(), original->pixels());

  // Three-channel and grey files come back opaque RGBA, rows top first.
  const unsigned char rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};  // 2 x 2
  // The last argument is the row stride: 2 pixels of 3 bytes make 6. The writer returns 0 on
  // failure.
  ASSERT_NE(stbi_write_png(tmp.file("rgb.png").c_str(), 2, 2, 3, rgb, 6), 0);
  auto rgbTex = Texture::loadPng(tmp.file("rgb.png"), error);
  ASSERT_NE(rgbTex, nullptr) << error;
  expectColor(rgbTex->pixel(0, 0), Color(1, 0, 0, 1));
  expectColor(rgbTex->pixel(1, 0), Color(0, 1, 0, 1));
  expectColor(rgbTex->pixel(1, 1), Color(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1));
  const unsigned char grey[] = {0, 128, 255};
  ASSERT_NE(stbi_write_png(tmp.file("grey.png").c_str(), 3, 1, 1, grey, 3), 0);
  auto greyTex = Texture::loadPng(tmp.file("grey.png"), error);
  ASSERT_NE(greyTex, nullptr) << error;
  // The single grey value is copied into red, green and blue, and alpha is filled in as 1.
  expectColor(greyTex->pixel(1, 0), Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1));
}

TEST(Texture, UnreadableFilesFailWithTheirPath) {
  TempDir tmp;
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // loadPng opens the file.
  std::ofstream(tmp.file("junk.png")) << "not a picture";
  for (const std::string& path : {tmp.file("missing.png"), tmp.file("junk.png")}) {
    std::string error;
    EXPECT_EQ(Texture::loadPng(path, error), nullptr);
    // The message has to name the file, for a missing one as well as for one that is not an image.
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
}

TEST(Texture, DescriptionsReadFromManifestRecords) {
  TempDir tmp;
  ASSERT_TRUE(Texture::checker(4, 4, kRed, kBlue, 2)->writePng(tmp.file("road.png")));

  engine::TextureDesc desc;
  const engine::Value checker(engine::ValueRecord{{"kind", "Checker"},
                                                  {"width", 8},
                                                  {"height", 4},
                                                  {"color", engine::ValueList{1, 0, 0, 1}},
                                                  {"color2", engine::ValueList{0, 0, 1, 0.5}},
                                                  {"cell", 2},
                                                  {"wrap", "Clamp"}});
  // set() reports problems as text; an empty string means the whole record was read.
  ASSERT_EQ(engine::Codec<engine::TextureDesc>::set(desc, checker), "");
  std::string error;
  auto t = engine::makeTexture(desc, "", error);
  ASSERT_NE(t, nullptr) << error;
  EXPECT_EQ(t->width(), 8);
  EXPECT_EQ(t->wrap, engine::TextureWrap::Clamp);
  // x = 2 with cells of 2 is the second square, so this also shows that cell and color2 arrived.
  expectColor(t->pixel(2, 0), kBlue);

  engine::TextureDesc file;
  file.kind = engine::TextureKind::File;
  file.path = "road.png";
  // The path is relative, so it is looked up under the base directory passed here.
  t = engine::makeTexture(file, tmp.dir(), error);
  ASSERT_NE(t, nullptr) << error;
  expectColor(t->pixel(2, 0), kBlue);

  engine::TextureDesc huge;
  // Above the limit on a side; the other fields keep their defaults, so the width is what gets it
  // refused.
  huge.width = 100000;
  EXPECT_EQ(engine::makeTexture(huge, "", error), nullptr);
  EXPECT_NE(error.find("size"), std::string::npos);
  engine::TextureDesc odd;
  // An enum name that is not registered must give an error text instead of being ignored.
  EXPECT_NE(engine::Codec<engine::TextureDesc>::set(odd, engine::Value(engine::ValueRecord{{"kind", "Plaid"}})), "");
}

// Generated textures wait for their first read or write, then hold exactly what
// painting them at once would have.
TEST(Texture, GeneratedDescriptionsArePaintedOnFirstUse) {
  engine::TextureDesc noise;
  noise.kind = engine::TextureKind::Noise;
  noise.width = 32;
  noise.height = 16;
  noise.color2 = kBlue;
  noise.seed = 7;
  engine::TextureDesc icon;
  icon.kind = engine::TextureKind::Icon;
  icon.shape = engine::IconShape::Coin;
  // The eager twins spell out the defaults the descriptions leave alone: first colour white, noise
  // cell 8, icon size 64 x 64 and a black outline.
  const std::pair<engine::TextureDesc, std::shared_ptr<Texture>> cases[] = {
      {noise, Texture::noise(32, 16, Color::white(), kBlue, 8, 7)},
      {icon, engine::paintIcon(engine::IconShape::Coin, 64, 64, Color::white(), Color::black())},
  };
  std::string error;
  for (const auto& [desc, eager] : cases) {
    auto t = engine::makeTexture(desc, "", error);
    ASSERT_NE(t, nullptr) << error;
    // Must come before the pixels are touched. Width and height are known without painting, so
    // reading them leaves the texture unpainted until the pixels() comparison.
    EXPECT_FALSE(t->painted());
    EXPECT_EQ(t->width(), eager->width());
    EXPECT_EQ(t->height(), eager->height());
    EXPECT_EQ(t->pixels(), eager->pixels());
    EXPECT_TRUE(t->painted());
  }
  // A write to an unpainted texture lands on the painting, not under it.
  auto t = engine::makeTexture(noise, "", error);
  t->setPixel(0, 0, kRed);
  expectColor(t->pixel(0, 0), kRed);
  expectColor(t->pixel(1, 0), cases[0].second->pixel(1, 0));

  // A value outside the enum has to be refused when the texture is made, since painting happens
  // later and has no way to report an error.
  icon.shape = static_cast<engine::IconShape>(99);
  EXPECT_EQ(engine::makeTexture(icon, "", error), nullptr);
  EXPECT_NE(error.find("icon shape"), std::string::npos);
}

// Painted pixels may be let go only while painting them again gives them back as
// they were; pixels that were written, or that nothing can paint, stay.
TEST(Texture, OnlyPixelsThatCanBePaintedAgainAreLetGo) {
  engine::TextureDesc noise;
  noise.kind = engine::TextureKind::Noise;
  noise.width = 16;
  noise.height = 8;
  noise.seed = 3;
  const auto painting = Texture::noise(16, 8, Color::white(), Color::black(), 8, 3);
  std::string error;
  // Gives every case a fresh, unpainted texture, so one case's writes cannot affect the next.
  const auto made = [&] {
    auto t = engine::makeTexture(noise, "", error);
    EXPECT_NE(t, nullptr) << error;
    return t;
  };
  struct Case {
    const char* name;
    std::function<void(Texture&)> use;
    bool letGo;
    Color corner;  // pixel (0, 0) afterwards
  };
  const Color painted = painting->pixel(0, 0);
  // std::as_const picks the read-only pixels() overload. The plain t.pixels() call hands out a
  // writable reference, which counts as a write even though nothing is stored through it.
  const Case cases[] = {
      {"read", [](Texture& t) { std::as_const(t).pixels(); }, true, painted},
      {"one pixel read", [](Texture& t) { t.pixel(1, 1); }, true, painted},
      {"one pixel written", [](Texture& t) { t.setPixel(0, 0, kRed); }, false, kRed},
      {"pixels open to writes", [](Texture& t) { t.pixels(); }, false, painted},
  };
  for (const Case& c : cases) {
    auto t = made();
    c.use(*t);
    EXPECT_EQ(t->releasePixels(), c.letGo) << c.name;
    EXPECT_EQ(t->painted(), !c.letGo) << c.name;
    // After a release this read paints the texture again; after a write it must still find the
    // written colour.
    expectColor(t->pixel(0, 0), c.corner);
  }
  // Nothing painted yet, nothing to let go.
  EXPECT_FALSE(made()->releasePixels());
  // Let go and painted again, any number of times: the same pixels each time.
  auto t = made();
  // The read paints and the release drops the pixels, so each round goes through a full repaint.
  for (int i = 0; i < 3; ++i) {
    expectColor(t->pixel(5, 3), painting->pixel(5, 3));
    EXPECT_TRUE(t->releasePixels());
  }
  // Compared through const so that the write below, and not this comparison, is what makes the
  // next release fail.
  EXPECT_EQ(std::as_const(*t).pixels(), painting->pixels());
  // Written after painting again, it keeps the write.
  t->setPixel(2, 2, kRed);
  EXPECT_FALSE(t->releasePixels());
  expectColor(t->pixel(2, 2), kRed);
  // Pixels set by hand cannot be made again.
  EXPECT_FALSE(Texture::solid(4, 4, kRed)->releasePixels());
  // Without a paint function there is nothing to rebuild the pixels from, even when they are still
  // blank.
  EXPECT_FALSE(Texture(4, 4).releasePixels());
}

TEST(Sprite, RectsMustLieInsideTheirTexture) {
  // makeSprite finds textures by name in this global registry, so the sheet must be added first.
  engine::AssetDb::global().add("sheet", Texture::solid(64, 32, kRed));
  engine::SpriteDesc desc;
  desc.texture = "sheet";
  std::string error;
  // The rectangle is left at its default, which stands for the whole texture.
  auto whole = engine::makeSprite(desc, error);
  ASSERT_NE(whole, nullptr) << error;
  EXPECT_EQ(whole->nativeWidth(), 64);
  EXPECT_EQ(whole->nativeHeight(), 32);

  desc.rect = {32, 16, 32, 16};
  auto part = engine::makeSprite(desc, error);
  ASSERT_NE(part, nullptr) << error;
  // The result holds two corners, not a corner and a size: 32/64 and 16/32 give 0.5, 0.5, and (32
  // + 32)/64 and (16 + 16)/32 give 1, 1.
  EXPECT_EQ(part->uvRect(), (std::array<float, 4>{0.5f, 0.5f, 1, 1}));

  // One runs past the right edge (40 + 32 = 72 > 64), one starts left of the sheet, and one has no
  // width.
  for (engine::SpriteRect bad : {engine::SpriteRect{40, 0, 32, 8}, engine::SpriteRect{-1, 0, 8, 8},
                                 engine::SpriteRect{0, 0, 0, 8}}) {
    desc.rect = bad;
    // Cleared so that a message left by the previous rectangle cannot satisfy the check below.
    error.clear();
    EXPECT_EQ(engine::makeSprite(desc, error), nullptr);
    EXPECT_NE(error.find("sheet"), std::string::npos) << error;
  }
  desc.texture = "nowhere";
  EXPECT_EQ(engine::makeSprite(desc, error), nullptr);
  EXPECT_NE(error.find("nowhere"), std::string::npos);
  // The registry outlives this test, so the entry is taken out again.
  engine::AssetDb::global().remove<Texture>("sheet");
}

}  // namespace
