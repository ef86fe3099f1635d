#include "platform/ui/layout_check.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/on_screen_control.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tree.h"

namespace engine {

namespace {

// Pixels two shapes may share before they count as lying on each other: a shared edge is not an overlap.
constexpr float kSlack = 1;
// Below this opacity a graphic is not seen.
constexpr float kSeen = 0.05f;

bool overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width && a.y + kSlack < b.y + b.height &&
         b.y + kSlack < a.y + a.height;
}

bool inside(const ScreenRect& inner, const ScreenRect& outer) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.width <= outer.x + outer.width + kSlack &&
         inner.y + inner.height <= outer.y + outer.height + kSlack;
}

bool under(const GameObject* go, const GameObject* root) {
  for (const GameObject* o = go; o; o = o->parent())
    if (o == root) return true;
  return false;
}

// The width of s[from, to) in font sizes: DejaVu's letters and digits are about
// 0.6 of it wide (bold 0.68), its stops and colons about half that.
float ems(const std::string& s, size_t from, size_t to, bool bold) {
  float w = 0;
  for (size_t i = from; i < to; ++i) {
    const char ch = s[i];
    if ((static_cast<unsigned char>(ch) & 0xC0) == 0x80) continue;
    const bool narrow = std::string_view(".,:;!'|").find(ch) != std::string_view::npos;
    w += narrow ? (bold ? 0.36f : 0.32f) : (bold ? 0.68f : 0.6f);
  }
  return w;
}

// Where the letters of a label land: the renderer's greedy word wrap and
// alignment over estimated advances, the line box trimmed to the letters' height.
std::optional<ScreenRect> letters(const Text& t, const ScreenRect& r, float scale) {
  const float px = static_cast<float>(t.fontSize) * scale;
  if (t.text.empty() || px <= 0) return std::nullopt;
  const float advance = (t.bold ? 0.36f : 0.32f) * px;  // a space
  std::vector<float> lines;
  size_t begin = 0;
  while (begin <= t.text.size()) {
    size_t end = t.text.find('\n', begin);
    if (end == std::string::npos) end = t.text.size();
    float line = 0;
    for (size_t w = begin; w < end;) {
      size_t next = t.text.find(' ', w);
      if (next == std::string::npos || next > end) next = end;
      const float word = ems(t.text, w, next, t.bold) * px;
      if (line > 0 && line + advance + word > r.width) {
        lines.push_back(line);
        line = word;
      } else {
        line += (line > 0 ? advance : 0) + word;
      }
      w = next + 1;
    }
    lines.push_back(line);
    begin = end + 1;
  }
  const float width = *std::max_element(lines.begin(), lines.end());
  if (width <= 0) return std::nullopt;
  const float lineHeight = 1.17f * px;
  const float block = lineHeight * static_cast<float>(lines.size());
  const float top = alignedTop(t.alignment, r, block);
  const float left = alignedLeft(t.alignment, r, width);
  const float trim = 0.15f * px;
  return ScreenRect{left, top - block + trim, width, block - 2 * trim};
}

struct Shape {
  size_t index;  // in the draw list
  ScreenRect rect;
  bool label;
};

struct Control {
  GameObject* go = nullptr;
  ScreenRect rect;
  size_t first = 0;  // its first graphic in the draw list
  std::vector<Shape> parts;  // its labels and pictures, in draw order
  bool blocked = false;
};

bool related(const Control& a, const Control& b) { return under(a.go, b.go) || under(b.go, a.go); }

}  // namespace

std::vector<std::string> layoutFaults(Engine& engine, float width, float height,
                                      const std::vector<const GameObject*>& sliding) {
  const std::vector<UiElement> list = uiDrawList(engine, width, height);
  const ScreenRect screen{0, 0, width, height};
  const auto seen = [](const UiElement& e) { return e.alpha * e.graphic->color.a >= kSeen; };
  const auto takesPresses = [](const UiElement& e) { return e.graphic->raycastTarget && e.blocksRaycasts; };
  const auto wholeScreen = [&](const UiElement& e) { return inside(screen, e.rect); };
  const auto shapeOf = [&](size_t i) -> std::optional<Shape> {
    const UiElement& e = list[i];
    if (const auto* t = dynamic_cast<const Text*>(e.graphic)) {
      // Pixels per canvas unit: the canvas's scale and the transform scales down to the label.
      float scale = e.canvas->scaleFor(width, height);
      for (const GameObject* o = t->gameObject(); o && o != e.canvas->gameObject(); o = o->parent()) {
        scale *= std::fabs(o->transform().localScale().y);
        if (const auto* layout = o->getComponent<RectLayout>(); layout && layout->fillCanvas) break;
      }
      if (auto box = letters(*t, e.rect, scale)) return Shape{i, *box, true};
      return std::nullopt;
    }
    return Shape{i, e.rect, false};
  };

  std::vector<GameObject*> objects;
  for (Selectable* s : engine.findObjectsOfType<Selectable>())
    if (s->enabled()) objects.push_back(s->gameObject());
  for (OnScreenControl* c : engine.findObjectsOfType<OnScreenControl>())
    if (c->enabled()) objects.push_back(c->gameObject());
  std::sort(objects.begin(), objects.end());
  objects.erase(std::unique(objects.begin(), objects.end()), objects.end());

  std::vector<Control> controls;
  for (GameObject* go : objects) {
    const auto rect = screenRect(*go, width, height);
    if (!rect) continue;
    Control c;
    c.go = go;
    c.rect = *rect;
    bool drawn = false;
    for (size_t i = 0; i < list.size(); ++i)
      if (under(list[i].graphic->gameObject(), go) && (seen(list[i]) || takesPresses(list[i]))) {
        if (!drawn) c.first = i;
        drawn = true;
      }
    if (drawn) controls.push_back(c);
  }
  // A control's parts are the graphics below it that are no other control's.
  for (Control& c : controls)
    for (size_t i = c.first; i < list.size(); ++i) {
      GameObject* owner = list[i].graphic->gameObject();
      if (owner == c.go || !under(owner, c.go) || !seen(list[i])) continue;
      const bool nested = std::any_of(controls.begin(), controls.end(), [&](const Control& d) {
        return d.go != c.go && under(d.go, c.go) && under(owner, d.go);
      });
      if (!nested)
        if (auto s = shapeOf(i)) c.parts.push_back(*s);
    }
  for (Control& c : controls)
    for (size_t i = c.first + 1; i < list.size() && !c.blocked; ++i)
      c.blocked = !under(list[i].graphic->gameObject(), c.go) && takesPresses(list[i]) && wholeScreen(list[i]);

  std::vector<std::string> faults;
  for (size_t a = 0; a < controls.size(); ++a) {
    const Control& c = controls[a];
    if (c.blocked) continue;
    const std::string name = c.go->path();
    const bool slides = std::any_of(sliding.begin(), sliding.end(), [&](const GameObject* s) { return under(c.go, s); });
    if (!slides && !inside(c.rect, screen)) faults.push_back(name + " reaches past the screen's edge");

    for (size_t i = 0; i < list.size(); ++i) {
      GameObject* owner = list[i].graphic->gameObject();
      if (under(c.go, owner) || under(owner, c.go) || wholeScreen(list[i]) ||
          !(seen(list[i]) || takesPresses(list[i])))
        continue;
      // Other controls and their parts are checked pair by pair below.
      const bool ofControl = std::any_of(controls.begin(), controls.end(),
                                         [&](const Control& d) { return d.go != c.go && under(owner, d.go); });
      if (ofControl) continue;
      const auto s = shapeOf(i);
      if (!s || !overlap(s->rect, c.rect)) continue;
      // Under a control a picture is its background, but a label is hidden;
      // unless a backdrop between them says the control is on a dialog.
      if (i > c.first) {
        faults.push_back(name + " is partly under " + owner->path());
      } else if (s->label) {
        bool dialog = false;
        for (size_t k = i + 1; k < c.first && !dialog; ++k) dialog = takesPresses(list[k]) && wholeScreen(list[k]);
        if (!dialog) faults.push_back(owner->path() + " is partly hidden under " + name);
      }
    }

    for (size_t b = a + 1; b < controls.size(); ++b) {
      const Control& d = controls[b];
      if (d.blocked || related(c, d)) continue;
      if (overlap(c.rect, d.rect)) {
        faults.push_back(name + " and " + d.go->path() + " overlap");
        continue;
      }
      for (const auto& [from, to] : {std::pair{&c, &d}, std::pair{&d, &c}})
        for (const Shape& p : from->parts)
          if (overlap(p.rect, to->rect))
            faults.push_back(list[p.index].graphic->gameObject()->path() + " runs onto " + to->go->path());
    }

    for (size_t i = 0; i < c.parts.size(); ++i)
      for (size_t k = i + 1; k < c.parts.size(); ++k) {
        const Shape &p = c.parts[i], &q = c.parts[k];
        if (!p.label && !q.label) continue;
        // A picture drawn first under the whole label is its plate.
        if (!p.label && q.label && inside(q.rect, p.rect)) continue;
        if (overlap(p.rect, q.rect))
          faults.push_back(list[p.index].graphic->gameObject()->path() + " and " +
                           list[q.index].graphic->gameObject()->path() + " collide");
      }
  }

  // Labels of no control that share letters, unless a backdrop between them says
  // the later one is on a dialog over the first.
  std::vector<Shape> labels;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!seen(list[i])) continue;
    GameObject* owner = list[i].graphic->gameObject();
    if (std::any_of(controls.begin(), controls.end(), [&](const Control& c) { return under(owner, c.go); })) continue;
    if (auto shape = shapeOf(i); shape && shape->label) labels.push_back(*shape);
  }
  for (size_t a = 0; a < labels.size(); ++a)
    for (size_t b = a + 1; b < labels.size(); ++b) {
      const Shape &p = labels[a], &q = labels[b];
      if (!overlap(p.rect, q.rect)) continue;
      bool dialog = false;
      for (size_t k = p.index + 1; k < q.index && !dialog; ++k) dialog = takesPresses(list[k]) && wholeScreen(list[k]);
      if (!dialog)
        faults.push_back(list[p.index].graphic->gameObject()->path() + " and " +
                         list[q.index].graphic->gameObject()->path() + " collide");
    }
  return faults;
}

}  // namespace engine
