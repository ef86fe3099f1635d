#pragma once
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

// A marker of a chain of points along a route; only carries references.
class Point : public engine::Component {
 public:
  engine::Handle<engine::GameObject> NextPoint;
  engine::Handle<engine::GameObject> Parent;
  int MyIndex = 0;

  static void reflect(engine::TypeBuilder<Point>& r) {
    r.field("NextPoint", &Point::NextPoint).field("Parent", &Point::Parent).field("MyIndex", &Point::MyIndex);
  }
};
