/*
 * Lays out the UI under top-level canvases and turns it into screen rectangles. A Frame carries
 * the mapping from layout units to pixels down the tree, and childFrame derives each child's frame
 * from its parent's. The draw list visits whole canvases this way, while screenRect follows only
 * the path from the canvas to one object, so both agree on positions. The blocker checks need no
 * layout: they climb from the object to the root and return the first obstacle as text.
 */
#include "platform/ui/ui_tree.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_layout.h"

namespace engine {

namespace {

// Maps an element's own layout units to screen pixels (screen = offset + scale * p),
// with its rectangle in those units and what the canvas groups above it say.
struct Frame {
  float offX = 0, offY = 0, scaleX = 1, scaleY = 1;
  ScreenRect local;
  float alpha = 1;
  bool blocksRaycasts = true;
};

Frame canvasFrame(const Canvas& canvas, float w, float h) {
  const float s = canvas.scaleFor(w, h);
  Frame f;
  f.scaleX = f.scaleY = s;
  // The canvas size is in layout units: a 1920 pixel wide screen at scale 2 gives 960 units.
  f.local = {0, 0, w / s, h / s};
  return f;
}

void applyGroups(const GameObject& go, Frame& f) {
  for (CanvasGroup* g : go.getComponents<CanvasGroup>()) {
    if (!g->enabled()) continue;
    // Replaces what has been gathered so far instead of multiplying it: under a parent alpha of
    // 0.5, a group with alpha 0.8 gives 0.8 here and 0.4 otherwise.
    if (g->ignoreParentGroups) {
      f.alpha = g->alpha;
      f.blocksRaycasts = g->blocksRaycasts;
    } else {
      f.alpha *= g->alpha;
      f.blocksRaycasts = f.blocksRaycasts && g->blocksRaycasts;
    }
  }
}

Frame childFrame(const Frame& parent, const GameObject& child, const Frame& canvas) {
  const auto* layout = child.getComponent<RectLayout>();
  if (layout && layout->fillCanvas) {
    // Starts again from the whole canvas, dropping the offset and scale of the parents, but still
    // fades and blocks with them.
    Frame f = canvas;
    f.alpha = parent.alpha;
    f.blocksRaycasts = parent.blocksRaycasts;
    applyGroups(child, f);
    return f;
  }
  Frame f = parent;
  f.local = layout ? layout->rectIn(parent.local) : parent.local;
  const Float2 pivot = layout ? layout->pivot : Float2{0.5f, 0.5f};
  const float px = f.local.x + f.local.width * pivot.x;
  const float py = f.local.y + f.local.height * pivot.y;
  const Vec3 s = child.transform().localScale();
  // Scaling keeps the pivot where it is on screen. With parent scale 1, no parent offset, px = 100
  // and s.x = 0.5, the offset is 50, and 50 + 0.5 * 100 is 100 again.
  f.offX = parent.offX + parent.scaleX * px * (1 - s.x);
  f.offY = parent.offY + parent.scaleY * py * (1 - s.y);
  f.scaleX = parent.scaleX * s.x;
  f.scaleY = parent.scaleY * s.y;
  applyGroups(child, f);
  return f;
}

ScreenRect toScreen(const Frame& f) {
  ScreenRect r{f.offX + f.scaleX * f.local.x, f.offY + f.scaleY * f.local.y, f.scaleX * f.local.width,
               f.scaleY * f.local.height};
  // A negative scale mirrors the element. The edges are swapped so that ScreenRect::contains still
  // works: x 10 with width -4 becomes x 6 with width 4.
  if (r.width < 0) {
    r.x += r.width;
    r.width = -r.width;
  }
  if (r.height < 0) {
    r.y += r.height;
    r.height = -r.height;
  }
  return r;
}

bool isTopCanvas(const Canvas& c) {
  for (const GameObject* o = c.gameObject()->parent(); o; o = o->parent())
    if (o->getComponent<Canvas>()) return false;
  return true;
}

void collectTopCanvases(GameObject& go, std::vector<Canvas*>& out) {
  if (!go.activeInHierarchy()) return;
  if (Canvas* c = go.getComponent<Canvas>(); c && isTopCanvas(*c)) {
    out.push_back(c);
    // Canvases nested deeper are not collected, as visit reaches them while drawing this one.
    return;
  }
  for (auto& ch : go.children()) collectTopCanvases(*ch, out);
}

// An object without a canvas passes, so this can be asked of any object on the way down.
bool canvasesEnabled(const GameObject& go) {
  for (Canvas* c : go.getComponents<Canvas>())
    if (!c->enabled()) return false;
  return true;
}

// Expects f to be the frame of go itself, with its groups already applied. Its own graphics go in
// before its children, which puts the children on top.
void visit(GameObject& go, const Frame& f, const Frame& canvas, Canvas* top, std::vector<UiElement>& out) {
  for (Graphic* g : go.getComponents<Graphic>())
    if (g->enabled()) out.push_back({g, top, toScreen(f), f.alpha, f.blocksRaycasts});
  for (auto& ch : go.children()) {
    if (!ch->activeInHierarchy() || !canvasesEnabled(*ch)) continue;
    visit(*ch, childFrame(f, *ch, canvas), canvas, top, out);
  }
}

}  // namespace

std::vector<UiElement> uiDrawList(Engine& engine, float screenWidth, float screenHeight) {
  std::vector<Canvas*> canvases;
  for (GameObject* root : engine.roots()) collectTopCanvases(*root, canvases);
  // The sort must be stable, or canvases with equal sortingOrder would lose their hierarchy order.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<UiElement> out;
  for (Canvas* c : canvases) {
    if (!canvasesEnabled(*c->gameObject())) continue;
    const Frame canvas = canvasFrame(*c, screenWidth, screenHeight);
    // The canvas object never passes through childFrame, so its own groups are applied here.
    Frame f = canvas;
    applyGroups(*c->gameObject(), f);
    visit(*c->gameObject(), f, canvas, c, out);
  }
  return out;
}

std::optional<ScreenRect> screenRect(const GameObject& go, float screenWidth, float screenHeight) {
  Canvas* top = Canvas::rootOf(go);
  if (!top) return std::nullopt;
  std::vector<const GameObject*> chain;
  // Collected from the object upwards and walked in reverse below, because a frame needs its
  // parent's first. For the canvas object itself the chain is empty and the result is the whole
  // canvas.
  for (const GameObject* o = &go; o != top->gameObject(); o = o->parent()) chain.push_back(o);
  const Frame canvas = canvasFrame(*top, screenWidth, screenHeight);
  Frame f = canvas;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) f = childFrame(f, **it, canvas);
  return toScreen(f);
}

std::string uiBlocker(const GameObject& go) {
  if (!go.activeInHierarchy()) {
    const GameObject* off = &go;
    // The last match wins, so the reason names the highest inactive ancestor, the one to switch on
    // first.
    for (const GameObject* o = &go; o; o = o->parent())
      if (!o->activeSelf()) off = o;
    return go.path() + " is inactive in the hierarchy" + (off == &go ? "" : " (" + off->path() + " is inactive)");
  }
  // Cleared by an enabled group that ignores its parents: groups on higher objects then no longer
  // count, but a disabled canvas up there still blocks.
  bool groupsApply = true;
  bool underCanvas = false;
  for (const GameObject* o = &go; o; o = o->parent()) {
    if (groupsApply)
      for (CanvasGroup* g : o->getComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        if (!g->interactable) return "the canvas group on " + o->path() + " does not allow interaction";
        if (g->ignoreParentGroups) groupsApply = false;
      }
    for (Canvas* c : o->getComponents<Canvas>()) {
      underCanvas = true;
      if (!c->enabled()) return "the canvas on " + o->path() + " is disabled";
    }
  }
  if (!underCanvas) return go.path() + " is not under a canvas";
  return {};
}

std::string uiBlocker(const Component& control, const std::string& kind) {
  const GameObject& go = *control.gameObject();
  // For an inactive object this is skipped, so the reason given is the hierarchy, not the disabled
  // control.
  if (go.activeInHierarchy() && !control.enabled()) return kind + " on " + go.path() + " is disabled";
  return uiBlocker(go);
}

}  // namespace engine
