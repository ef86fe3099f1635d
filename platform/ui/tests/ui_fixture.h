#pragma once
// Small UI scenes built in code for the UI tests.
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"

namespace engine::test {

constexpr double kFrame = 1.0 / 60;

inline GameObject* makeCanvas(Engine& e, const std::string& name, int sortingOrder = 0) {
  GameObject* go = e.createObject(name);
  go->addComponent<Canvas>()->sortingOrder = sortingOrder;
  return go;
}

// A fixed-size element anchored at `anchor` of its parent, pivot in its centre.
inline GameObject* makeBox(GameObject* parent, const std::string& name, Float2 anchor, Float2 pos, Float2 size,
                           bool withImage = true) {
  GameObject* go = parent->createChild(name);
  auto* r = go->addComponent<RectLayout>();
  r->anchorMin = r->anchorMax = anchor;
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  if (withImage) go->addComponent<Image>();
  return go;
}

// Counts calls and keeps the values an event passed.
struct EventLog {
  std::vector<double> values;
  int calls = 0;
  void attach(Event& ev) {
    ev.addListener([this](const Value& v) {
      ++calls;
      if (v.isNumber() || v.isBool()) values.push_back(v.asDouble());
    });
  }
};

}  // namespace engine::test
