/*
 * Checks where laid-out elements land on screens of different sizes, in which order they are drawn
 * and with what alpha. The fixture builds one set of elements against a 1920 by 1080 reference,
 * and the tests then vary the canvas settings and the screen size passed to screenRect. Expected
 * rectangles are worked out by hand in canvas units and multiplied by the scale that scaleFor
 * should give. Pixels count from the bottom-left corner, with y going up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/canvas_group.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/tests/ui_fixture.h"
#include "platform/ui/ui_tree.h"

using namespace engine;
using engine::test::kFrame;
using engine::test::makeBox;
using engine::test::makeCanvas;

namespace {

// The assertion returns from this helper before an empty optional is read, but the calling test
// goes on. The tolerance of a thousandth of a pixel absorbs float rounding.
void expectRect(const std::optional<ScreenRect>& got, ScreenRect want, const std::string& what) {
  ASSERT_TRUE(got.has_value()) << what;
  EXPECT_NEAR(got->x, want.x, 1e-3) << what;
  EXPECT_NEAR(got->y, want.y, 1e-3) << what;
  EXPECT_NEAR(got->width, want.width, 1e-3) << what;
  EXPECT_NEAR(got->height, want.height, 1e-3) << what;
}

class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    canvasObj = makeCanvas(engine, "Canvas");
    canvas = canvasObj->getComponent<Canvas>();
    // A corner badge: pinned 20 units in from the top-right corner.
    corner = makeBox(canvasObj, "Corner", {1, 1}, {-20, -20}, {200, 100});
    // With this pivot the position names the badge's own top-right corner. On the reference screen
    // it starts at x 1920 - 20 - 200 = 1700 and y 1080 - 20 - 100 = 960.
    corner->getComponent<RectLayout>()->pivot = {1, 1};
    // A panel stretched over the canvas with a 20 unit margin.
    stretched = makeBox(canvasObj, "Panel", {0, 0}, {0, 0}, {-40, -40});
    // Between stretched anchors sizeDelta is added to the parent's size, so -40 gives 1880 by
    // 1040, centred with 20 units on each side.
    stretched->getComponent<RectLayout>()->anchorMax = {1, 1};
    // A bar standing 50 units above the bottom centre, shrunk to half about its
    // bottom-centre pivot, with a child filling it.
    bar = makeBox(canvasObj, "Bar", {0.5f, 0}, {0, 50}, {400, 120});
    // The scale works about the pivot, so the bar keeps its bottom edge at y 50 and its centre at
    // x 960. Its 400 by 120 become 200 by 60, starting at x 860.
    bar->getComponent<RectLayout>()->pivot = {0.5f, 0};
    bar->transform().setLocalScale({0.5f, 0.5f, 1});
    fill = makeBox(bar, "Fill", {0, 0}, {0, 0}, {0, 0});
    // The child fills the unscaled bar and inherits its scale, so both must report the same
    // rectangle.
    fill->getComponent<RectLayout>()->anchorMax = {1, 1};
    engine.step(kFrame);
  }
  Engine engine;
  GameObject* canvasObj = nullptr;
  Canvas* canvas = nullptr;
  GameObject *corner = nullptr, *stretched = nullptr, *bar = nullptr, *fill = nullptr;
};

// Width and height both shrink by 2/3 here, so the result does not depend on which of them the
// canvas matches.
TEST_F(Layout, At1280x720TheReferenceLayoutScalesByTwoThirds) {
  const float s = 2.0f / 3;
  EXPECT_NEAR(canvas->scaleFor(1280, 720), s, 1e-6);
  expectRect(screenRect(*corner, 1280, 720), {1700 * s, 960 * s, 200 * s, 100 * s}, "corner");
  expectRect(screenRect(*stretched, 1280, 720), {20 * s, 20 * s, 1880 * s, 1040 * s}, "stretched");
  expectRect(screenRect(*bar, 1280, 720), {860 * s, 50 * s, 200 * s, 60 * s}, "scaled bar");
  expectRect(screenRect(*fill, 1280, 720), {860 * s, 50 * s, 200 * s, 60 * s}, "child of the scaled bar");
  expectRect(screenRect(*canvasObj, 1280, 720), {0, 0, 1280, 720}, "canvas");
}

TEST_F(Layout, At2560x1080MatchingTheHeightWidensTheCanvas) {
  // Matching the height gives scale 1 and a canvas 2560 units wide. The badge moves with the right
  // edge to 2560 - 220 = 2340, and the bar with the centre to 1280 - 100 = 1180.
  canvas->matchWidthOrHeight = 1;
  EXPECT_NEAR(canvas->scaleFor(2560, 1080), 1, 1e-6);
  expectRect(screenRect(*corner, 2560, 1080), {2340, 960, 200, 100}, "corner");
  expectRect(screenRect(*stretched, 2560, 1080), {20, 20, 2520, 1040}, "stretched");
  expectRect(screenRect(*bar, 2560, 1080), {1180, 50, 200, 60}, "scaled bar");
}

TEST_F(Layout, At2560x1080MatchingTheWidthCropsTheHeight) {
  canvas->matchWidthOrHeight = 0;
  // Matching the width scales by 4/3, which leaves 1080 / (4/3) = 810 units of height. The badge's
  // lower edge is then at 810 - 120 = 690.
  const float s = 2560.0f / 1920;  // canvas is 1920 x 810 units
  EXPECT_NEAR(canvas->scaleFor(2560, 1080), s, 1e-6);
  expectRect(screenRect(*corner, 2560, 1080), {1700 * s, 690 * s, 200 * s, 100 * s}, "corner");
  expectRect(screenRect(*stretched, 2560, 1080), {20 * s, 20 * s, 1880 * s, 770 * s}, "stretched");
}

TEST_F(Layout, FittingTheReferenceTakesTheSmallerRatioAtEveryShape) {
  // Matching the width alone would give 4/3 at 2560 by 1080. The expected 1 shows that
  // fitReference takes precedence over this setting.
  canvas->matchWidthOrHeight = 0;
  canvas->fitReference = true;
  EXPECT_NEAR(canvas->scaleFor(2560, 1080), 1, 1e-6);
  EXPECT_NEAR(canvas->scaleFor(2560, 720), 2.0f / 3, 1e-6);
  EXPECT_NEAR(canvas->scaleFor(1024, 768), 1024.0f / 1920, 1e-6);
  EXPECT_NEAR(canvas->scaleFor(1280, 720), 2.0f / 3, 1e-6);
  // Wider than the reference: the corner keeps its 16:9 size, pinned to the right.
  expectRect(screenRect(*corner, 2560, 1080), {2340, 960, 200, 100}, "corner");
}

TEST_F(Layout, HalfwayMatchIsTheGeometricMiddleAndConstantSizeIgnoresTheScreen) {
  canvas->matchWidthOrHeight = 0.5f;
  // The two ratios are 4/3 and 1. Their geometric mean is about 1.155, where a plain average would
  // give 1.167.
  EXPECT_NEAR(canvas->scaleFor(2560, 1080), std::sqrt(2560.0f / 1920), 1e-5);
  canvas->uiScaleMode = CanvasScaleMode::ConstantPixelSize;
  canvas->scaleFactor = 2;
  // At two pixels a unit, the 20 unit inset plus the badge's 200 by 100 come to 440 and 240 pixels
  // from the corner.
  expectRect(screenRect(*corner, 1280, 720), {1280 - 440, 720 - 240, 400, 200}, "corner at 2 px per unit");
}

TEST_F(Layout, AnElementThatFillsTheCanvasCoversTheScreenWhileItsDialogGrowsIn) {
  GameObject* dialog = makeBox(canvasObj, "Dialog", {0.5f, 0.5f}, {300, 100}, {400, 300}, false);
  GameObject* backdrop = makeBox(dialog, "Backdrop", {0, 0}, {0, 0}, {0, 0});
  // Frees the backdrop from its parent's offset and scale, so it covers the screen even while the
  // dialog is at scale 0 and an ordinary child would have no area.
  backdrop->getComponent<RectLayout>()->fillCanvas = true;
  GameObject* ok = makeBox(dialog, "Ok", {0.5f, 0.5f}, {0, 0}, {100, 50});
  auto& pointer = engine.service<PointerRouter>();
  // Ends on 1, which leaves the dialog at full size for the check of the Ok button after the loop.
  for (float grown : {0.0f, 0.5f, 1.0f}) {
    dialog->transform().setLocalScale({grown, grown, 1});
    for (auto [w, h] : {std::pair{1920.0f, 1080.0f}, {1024.0f, 768.0f}})
      expectRect(screenRect(*backdrop, w, h), {0, 0, w, h}, "backdrop at " + std::to_string(grown));
    pointer.setScreenSize(1920, 1080);
    // The point lies in the far bottom-left corner, well outside the dialog's own box, so a hit
    // shows that pointer tests use the same enlarged rectangle.
    const auto corner = pointer.raycast(5, 5);
    ASSERT_TRUE(corner.has_value());
    EXPECT_EQ(corner->graphic->gameObject(), backdrop);
  }
  // The dialog's own children still grow with it, and a fading group above reaches the backdrop.
  expectRect(screenRect(*ok, 1920, 1080), {960 + 300 - 50, 540 + 100 - 25, 100, 50}, "ok");
  dialog->addComponent<CanvasGroup>()->alpha = 0.5f;
  for (const UiElement& e : uiDrawList(engine, 1920, 1080)) {
    if (e.graphic->gameObject() == backdrop) {
      EXPECT_FLOAT_EQ(e.alpha, 0.5f);
    }
  }
}

TEST_F(Layout, ObjectsOutsideACanvasHaveNoRectangle) {
  GameObject* loose = engine.createObject("Loose");
  loose->addComponent<RectLayout>();
  EXPECT_FALSE(screenRect(*loose, 1280, 720).has_value());
}

TEST_F(Layout, DrawListFollowsSortOrderThenHierarchy) {
  // The canvases are created in the order 5, -1, 9, so creation order alone could not produce the
  // expected list.
  GameObject* front = makeCanvas(engine, "Front", 5);
  makeBox(front, "Popup", {0.5f, 0.5f}, {0, 0}, {10, 10});
  GameObject* back = makeCanvas(engine, "Back", -1);
  makeBox(back, "Sky", {0.5f, 0.5f}, {0, 0}, {10, 10});
  GameObject* hidden = makeCanvas(engine, "Hidden", 9);
  makeBox(hidden, "Nope", {0.5f, 0.5f}, {0, 0}, {10, 10});
  hidden->getComponent<Canvas>()->setEnabled(false);
  stretched->setActive(false);
  auto* group = bar->addComponent<CanvasGroup>();
  group->alpha = 0.5f;
  // Alphas multiply down the hierarchy: the bar's 0.5 times this 0.5 gives 0.25. These values are
  // exact in float, so the lists can be compared directly.
  fill->addComponent<CanvasGroup>()->alpha = 0.5f;
  engine.step(kFrame);

  std::vector<std::string> names;
  std::vector<float> alphas;
  for (const auto& el : uiDrawList(engine, 1920, 1080)) {
    names.push_back(el.graphic->gameObject()->name);
    alphas.push_back(el.alpha);
  }
  // Panel is inactive and Nope sits on a disabled canvas, so neither appears, although that canvas
  // has the highest sort order.
  EXPECT_EQ(names, (std::vector<std::string>{"Sky", "Corner", "Bar", "Fill", "Popup"}));
  EXPECT_EQ(alphas, (std::vector<float>{1, 1, 0.5f, 0.25f, 1}));
}

}  // namespace
