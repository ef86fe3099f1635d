/*
 * Builds small UI scenes, renders them to a 320 x 180 frame and judges the result only by its
 * pixels. The tests hang their elements under the canvas made in SetUp(), call frame() for an
 * image, then sample single points or count pixels of one colour in a region. Component fields are
 * changed between calls, so every further frame() draws the scene as it stands at that moment.
 * Layout sizes are in reference units, while sample points are pixels counted from the top left,
 * so the expected positions come from dividing by six.
 */
#include <gtest/gtest.h>

#include "platform/ads_sdk/ads_sdk.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/render/tests/gl_fixture.h"

namespace engine {
namespace {

using testing::near;
using testing::Rgb;

const Color kOrange{1, 0.55f, 0.1f, 1};

// 1920 x 1080 reference units on the 320 x 180 frame: one pixel is six units.
class UiRender : public testing::GlFrameTest {
 protected:
  void SetUp() override {
    GlFrameTest::SetUp();
    // A skip raised in the base SetUp() only returns from that function, so this one has to check
    // for it before it builds anything.
    if (IsSkipped()) return;
    canvas = engine.createObject("Canvas");
    canvas->addComponent<Canvas>();
  }

  // An element of `size` reference units centred on the screen.
  GameObject* box(GameObject* parent, const std::string& name, Float2 size) {
    GameObject* go = parent->createChild(name);
    auto* r = go->addComponent<RectLayout>();
    // At six units a pixel, {600, 600} becomes 100 x 100 pixels around the centre: x 110..210 and
    // y 40..140.
    r->sizeDelta = size;
    return go;
  }

  // Pixels in a screen rectangle (top-left origin) that are nearly white.
  int whitePixels(const std::vector<uint8_t>& px, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Rgb c = at(px, x, y);
        // The comparison adds 0 or 1. All three channels must pass 230, so dim, partly covered
        // pixels at the edge of a letter are left out.
        n += c.r > 230 && c.g > 230 && c.b > 230;
      }
    return n;
  }

  GameObject* canvas = nullptr;
};

// A 960 x 540 unit button (160 x 90 pixels, x 80..240, y 45..135) with a label.
struct ButtonScene {
  GameObject* go;
  Image* image;
  Button* button;
  Text* label;
};

ButtonScene makeButton(GameObject* canvas) {
  ButtonScene s;
  s.go = canvas->createChild("Play");
  auto* r = s.go->addComponent<RectLayout>();
  r->sizeDelta = {960, 540};
  s.image = s.go->addComponent<Image>();
  s.image->color = kOrange;
  s.button = s.go->addComponent<Button>();
  GameObject* label = s.go->createChild("Label");
  auto* lr = label->addComponent<RectLayout>();
  // The anchors span the whole parent, so a zero sizeDelta makes the label exactly as large as the
  // button.
  lr->anchorMin = {0, 0};
  lr->anchorMax = {1, 1};
  lr->sizeDelta = {0, 0};
  s.label = label->addComponent<Text>();
  s.label->text = "PLAY";
  s.label->fontSize = 200;
  s.label->bold = true;
  s.label->alignment = TextAnchor::MiddleCenter;
  s.label->color = Color::white();
  return s;
}

TEST_F(UiRender, ButtonShowsItsColourAndALabel) {
  ButtonScene b = makeButton(canvas);
  auto px = frame();
  // Left of the label, above the darker lower lip.
  EXPECT_TRUE(near(at(px, 95, 80), rgb(kOrange), 3));
  EXPECT_TRUE(near(at(px, 20, 20), {0, 0, 0}, 0)) << "outside the button is the (cameraless) black";
  const int withText = whitePixels(px, 100, 60, 220, 120);
  EXPECT_GT(withText, 150);
  // With no text the same area must hold no white at all, which shows that the first count came
  // from the letters and not from the button's own shading.
  b.label->text = "";
  EXPECT_EQ(whitePixels(frame(), 100, 60, 220, 120), 0);
  // Bigger type covers more.
  b.label->text = "PLAY";
  // Half the type size covers roughly a quarter of the area, so a limit of two thirds leaves ample
  // room for edge effects.
  b.label->fontSize = 100;
  EXPECT_LT(whitePixels(frame(), 100, 60, 220, 120), withText * 2 / 3);
}

TEST_F(UiRender, LongLabelsWrapInsideTheirBoxAndAlign) {
  GameObject* go = box(canvas, "Story", {600, 400});  // x 110..210, y 57..123
  auto* t = go->addComponent<Text>();
  t->text = "one two three four five six seven";
  t->fontSize = 72;  // 12 pixels
  t->color = Color::white();
  auto px = frame();
  EXPECT_GT(whitePixels(px, 110, 57, 210, 71), 20) << "the first line at the top";
  EXPECT_GT(whitePixels(px, 110, 72, 210, 100), 30) << "two more lines below it";
  // Three lines have to end above row 100; a wrap into a fourth line would put white pixels here.
  EXPECT_EQ(whitePixels(px, 110, 100, 210, 124), 0);
  // Counting starts at 212 instead of 210, which allows a letter's edge to spill over the box by a
  // pixel or two.
  EXPECT_EQ(whitePixels(px, 212, 40, 320, 140), 0) << "nothing past the right edge";
  t->text = "six";
  t->alignment = TextAnchor::LowerRight;
  px = frame();
  EXPECT_EQ(whitePixels(px, 110, 57, 210, 105), 0);
  EXPECT_GT(whitePixels(px, 180, 105, 211, 124), 5) << "in the lower right corner";
}

TEST_F(UiRender, LettersAskedForLateShowLikeTheFirstOnes) {
  GameObject* go = box(canvas, "Sign", {960, 540});  // x 80..240, y 45..135
  auto* t = go->addComponent<Text>();
  t->fontSize = 200;
  t->alignment = TextAnchor::MiddleCenter;
  t->color = Color::white();
  t->text = "OO";
  const int first = whitePixels(frame(), 80, 45, 240, 135);
  ASSERT_GT(first, 100);
  // Every printable ASCII and Latin-1 letter fills several rows of the glyph atlas
  // before the next one is asked for.
  std::string many;
  // Codes 127 to 160 are left out: delete, the C1 controls and the no-break space. Codes from 161
  // up need two UTF-8 bytes; 0xE9, for example, gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
  for (uint32_t c = 33; c < 256; ++c)
    if (c < 127 || c > 160) many += c < 128 ? std::string(1, static_cast<char>(c))
                                            : std::string{static_cast<char>(0xC0 | c >> 6), static_cast<char>(0x80 | (c & 0x3F))};
  t->fontSize = 20;
  t->text = many;
  // Rendered only for its side effect of putting all these glyphs into the atlas; the pixels are
  // not looked at.
  frame();
  t->fontSize = 200;
  t->text = "\xCE\xA9\xCE\xA9";  // two capital omegas, as wide as the two Os
  // The shapes differ from the two Os, so half their count is enough; glyphs that came out blank
  // would fall far below it.
  EXPECT_GT(whitePixels(frame(), 80, 45, 240, 135), first / 2);
}

TEST_F(UiRender, AnOutlinedLabelHasARimOfItsOutlineColourAroundItsLetters) {
  GameObject* go = box(canvas, "Count", {1200, 900});  // x 60..260, y 15..165
  auto* t = go->addComponent<Text>();
  t->text = "3";
  t->fontSize = 600;
  t->bold = true;
  t->alignment = TextAnchor::MiddleCenter;
  t->color = Color::white();
  t->outlineColor = {1, 0, 0, 1};
  const auto redPixels = [&](const std::vector<uint8_t>& px) {
    int n = 0;
    for (int y = 15; y < 165; ++y)
      for (int x = 60; x < 260; ++x) {
        const Rgb c = at(px, x, y);
        // White letters fail this test on green and blue, so only the rim is counted.
        n += c.r > 200 && c.g < 60 && c.b < 60;
      }
    return n;
  };
  const int plainWhite = whitePixels(frame(), 60, 15, 260, 165);
  // No outline width has been set so far, and a colour alone must not produce a rim.
  EXPECT_EQ(redPixels(frame()), 0);
  // The width is a fraction of the font size: 600 units are 100 pixels, so 0.08 asks for a rim of
  // 8 pixels.
  t->outlineWidth = 0.08f;
  auto px = frame();
  const int rim = redPixels(px);
  EXPECT_GT(rim, 150);
  // The letters keep their own colour and size on top of it.
  EXPECT_NEAR(whitePixels(px, 60, 15, 260, 165), plainWhite, plainWhite / 20);
  // Wider than the field reaches is drawn at the widest rim, not a blot.
  t->outlineWidth = 5;
  // The renderer caps the width at 0.1 of the font size, about 10 pixels against the 8 before, so
  // the red area grows but stays well under double.
  const int widest = redPixels(frame());
  EXPECT_GT(widest, rim);
  EXPECT_LT(widest, rim * 2);
}

TEST_F(UiRender, ButtonLooksForHoverPressAndDisabledDiffer) {
  ButtonScene b = makeButton(canvas);
  const Rgb normal = at(frame(), 95, 80);
  UiPointerState hover{b.go, nullptr};
  const Rgb hovered = at(frame(hover), 95, 80);
  // Hovered and pressed at once. The pressed look wins, so green has to fall (about 140 to 101)
  // where hovering alone raises it to about 161.
  UiPointerState press{b.go, b.go};
  const Rgb pressed = at(frame(press), 95, 80);
  b.button->interactable = false;
  // Red drops from 255 to about 101: the dimmed value 0.61 is blended at alpha 0.65 over black.
  const Rgb disabled = at(frame(hover), 95, 80);
  EXPECT_GT(hovered.g, normal.g + 10);
  EXPECT_LT(pressed.g, normal.g - 20);
  EXPECT_LT(disabled.r, normal.r - 60) << "a disabled button looks dim, hovered or not";
}

TEST_F(UiRender, CanvasGroupAlphaAndDisabledCanvasFadeEverythingBelow) {
  makeButton(canvas);
  auto* group = canvas->addComponent<CanvasGroup>();
  group->alpha = 0.5f;
  EXPECT_TRUE(near(at(frame(), 95, 80), rgb({0.5f, 0.275f, 0.05f, 1}), 3));
  group->alpha = 0;
  EXPECT_TRUE(near(at(frame(), 95, 80), {0, 0, 0}, 0));
  // Alpha goes back to 1 so that the black pixel below can only come from the disabled canvas.
  group->alpha = 1;
  canvas->getComponent<Canvas>()->setEnabled(false);
  EXPECT_TRUE(near(at(frame(), 95, 80), {0, 0, 0}, 0));
}

TEST_F(UiRender, FilledImagesShowTheirFillAmount) {
  GameObject* go = box(canvas, "Bar", {1200, 600});  // 200 x 100 px, x 60..260, y 40..140
  auto* img = go->addComponent<Image>();
  img->type = ImageType::Filled;
  img->color = {0, 1, 0, 1};
  // One fill setting with the points that must show the fill and those that must stay black.
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    std::vector<std::pair<int, int>> lit, dark;
  };
  // The bar is x 60..260, so half from the left ends at x 160, between the samples 150 and 170. A
  // quarter from the right covers x 210..260, and 0.3 from the bottom covers y 110..140.
  const std::vector<Case> cases = {
      {FillMethod::Horizontal, 0, 0.5f, {{70, 90}, {150, 90}}, {{170, 90}, {250, 90}}},
      {FillMethod::Horizontal, 1, 0.25f, {{250, 90}}, {{190, 90}, {70, 90}}},
      {FillMethod::Vertical, 0, 0.3f, {{160, 135}}, {{160, 100}, {160, 45}}},
      // Clockwise from six o'clock: a quarter is the lower left quadrant.
      {FillMethod::Radial360, 0, 0.25f, {{100, 125}}, {{220, 125}, {100, 55}, {220, 55}}},
      {FillMethod::Radial360, 0, 0.75f, {{100, 125}, {100, 55}, {220, 55}}, {{220, 125}}},
      {FillMethod::Radial360, 0, 0, {}, {{100, 125}, {220, 55}}},
  };
  for (const Case& c : cases) {
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillAmount = c.amount;
    const auto px = frame();
    for (auto [x, y] : c.lit) EXPECT_TRUE(near(at(px, x, y), {0, 255, 0}, 2)) << int(c.method) << " " << x << "," << y;
    for (auto [x, y] : c.dark) EXPECT_TRUE(near(at(px, x, y), {0, 0, 0}, 2)) << int(c.method) << " " << x << "," << y;
  }
  // The last case left fillAmount at 0, so a visible bar means that a Simple image ignores it.
  img->type = ImageType::Simple;
  EXPECT_TRUE(near(at(frame(), 250, 130), {0, 255, 0}, 2)) << "only a filled image is cut";
}

TEST_F(UiRender, SpritesAreDrawnUprightWithTheirTint) {
  auto tex = std::make_shared<Texture>(1, 2);
  // Row 0 of the texture is the top of the picture, so red belongs in the upper half of the
  // element and blue in the lower.
  tex->setPixel(0, 0, {1, 0, 0, 1});
  tex->setPixel(0, 1, {0, 0, 1, 1});
  // Point filtering keeps the two rows from blending into each other, so the samples are pure
  // colours.
  tex->filter = TextureFilter::Point;
  GameObject* go = box(canvas, "Pic", {600, 600});  // x 110..210, y 40..140
  auto* img = go->addComponent<Image>();
  img->sprite = Sprite::fromTexture(tex);
  img->color = {1, 1, 1, 1};
  auto px = frame();
  EXPECT_TRUE(near(at(px, 160, 60), {255, 0, 0}, 2));
  EXPECT_TRUE(near(at(px, 160, 120), {0, 0, 255}, 2));
  img->color = {0.5f, 1, 1, 1};
  EXPECT_TRUE(near(at(frame(), 160, 60), {128, 0, 0}, 2));
}

TEST_F(UiRender, TogglesShowTheirStateAndSlidersTheirValue) {
  GameObject* t = box(canvas, "Music", {600, 600});  // x 110..210, y 40..140
  t->addComponent<Image>()->color = {0.2f, 0.4f, 0.9f, 1};
  auto* toggle = t->addComponent<Toggle>();
  const auto greenish = [&](const std::vector<uint8_t>& px) {
    int n = 0;
    for (int y = 40; y < 140; ++y)
      for (int x = 110; x < 210; ++x) {
        const Rgb c = at(px, x, y);
        // The toggle's blue background has green at only 102 and its white box has too much red,
        // so just the tick is counted.
        n += c.g > 150 && c.r < 120 && c.b < 120;
      }
    return n;
  };
  toggle->isOn = true;
  EXPECT_GT(greenish(frame()), 40);
  toggle->isOn = false;
  EXPECT_EQ(greenish(frame()), 0);

  // The toggle covers the middle of the screen as well, so it is hidden before the slider is
  // sampled there.
  t->setActive(false);
  // A slider with a background but no fill or handle of its own gets drawn ones.
  GameObject* s = box(canvas, "Volume", {1200, 120});  // x 60..260 around y 90
  s->addComponent<Image>()->color = {0.3f, 0.3f, 0.3f, 0.5f};
  auto* slider = s->addComponent<Slider>();
  slider->value = 0.25f;
  // Renders a new frame on each call, so it sees the slider's current value.
  const auto orangeAt = [&](int x) {
    const Rgb c = at(frame(), x, 90);
    return c.r > 200 && c.g > 100 && c.g < 170 && c.b < 60;
  };
  // The track is 200 pixels wide from x 60. At 0.25 the fill ends at x 110, so 80 is orange and
  // 200 is not; at 0.9 it ends at x 240 and takes in 200.
  EXPECT_TRUE(orangeAt(80));
  EXPECT_FALSE(orangeAt(200));
  slider->value = 0.9f;
  EXPECT_TRUE(orangeAt(200));
}

TEST_F(UiRender, LaterSiblingsAndHigherSortingOrdersDrawOnTop) {
  GameObject* a = box(canvas, "A", {600, 600});
  a->addComponent<Image>()->color = {1, 0, 0, 1};
  GameObject* b = box(canvas, "B", {300, 300});
  b->addComponent<Image>()->color = {0, 0, 1, 1};
  EXPECT_TRUE(near(at(frame(), 160, 90), {0, 0, 255}, 1));
  GameObject* top = engine.createObject("Top");
  top->addComponent<Canvas>()->sortingOrder = 5;
  box(top, "C", {300, 300})->addComponent<Image>()->color = {0, 1, 0, 1};
  // With 10 against 5 the first canvas covers Top although Top was created later; at 0 the order
  // turns round.
  canvas->getComponent<Canvas>()->sortingOrder = 10;
  EXPECT_TRUE(near(at(frame(), 160, 90), {0, 0, 255}, 1));
  canvas->getComponent<Canvas>()->sortingOrder = 0;
  EXPECT_TRUE(near(at(frame(), 160, 90), {0, 255, 0}, 1));
}

TEST_F(UiRender, FullScreenAdCoversTheGame) {
  makeButton(canvas);
  auto& sdk = engine.service<ads::AdsSdk>();
  // The configuration is global and outlives this test, so it is reset both before and after.
  ads::AdsConfig::global().reset();
  auto ad = std::make_shared<ads::InterstitialAd>(ads::test_ids::kInterstitial);
  sdk.present(ad, [] {}, [](bool) {});
  auto px = frame();
  EXPECT_FALSE(near(at(px, 95, 80), rgb(kOrange), 40)) << "the button is hidden";
  const ScreenRect close = UiRenderer::adCloseButton(kW, kH);
  const int cx = static_cast<int>(close.x + close.width / 2);
  // adCloseButton() measures y from the bottom of the screen, while at() counts rows from the top.
  const int cy = kH - static_cast<int>(close.y + close.height / 2);
  // The white cross reaches only 0.22 of the width from the centre, so 0.35 to the side lands on
  // the red disc.
  EXPECT_GT(at(px, cx + static_cast<int>(close.width * 0.35f), cy).r, 180) << "the red close button";
  sdk.closeFullScreen();
  EXPECT_TRUE(near(at(frame(), 95, 80), rgb(kOrange), 3));
  ads::AdsConfig::global().reset();
}

}  // namespace
}  // namespace engine
