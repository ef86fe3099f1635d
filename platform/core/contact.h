#pragma once
#include <string>

#include "platform/core/math.h"

namespace engine {

class Component;
class GameObject;

// What a trigger or collision hook learns about the other side.
struct Contact {
  Component* collider = nullptr;  // the other side's collider, when it has one
  GameObject* other = nullptr;
  std::string tag;
  std::string name;
  int layer = 0;
  Vec3 point;
  Vec3 normal;
  float relativeSpeed = 0;
};

}  // namespace engine
