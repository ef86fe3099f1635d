#pragma once
// How scripts reach into a running game: paths to objects and components, and
// registered fields read and written by name, into records and lists and through
// reference fields. Everything goes through the registry, so any registered field
// is reachable without code here.
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/value.h"
#include "platform/qa/script.h"

namespace engine {
class Engine;
}

namespace engine::qa {

// What a path names: an object and, when the path leads to one, a component.
struct Target {
  GameObject* object = nullptr;
  Component* component = nullptr;
};

// Resolves a path in the loaded scenes (inactive objects included, destroyed ones
// not). False with the reason.
bool resolve(Engine& engine, const Path& path, Target& out, std::string& why);

// The T the target means: the component it leads to when that is a T, else the
// first T on its object.
template <class T>
T* componentOf(const Target& t) {
  if (auto* c = dynamic_cast<T*>(t.component)) return c;
  return t.object ? t.object->getComponent<T>() : nullptr;
}

// The first live component that has a field of this name: `preferred` when it
// has one, else in the object's component order.
Component* componentWithField(const GameObject& go, Component* preferred, const std::string& field);

bool readField(Component& c, const FieldPath& field, Value& out, std::string& why);
bool writeField(Component& c, const FieldPath& field, const Value& v, std::string& why);
// The number an enum name stands for at `field`, as the field's own registration
// reads it (tried on a scratch instance of the component's type).
bool enumNumber(Component& c, const FieldPath& field, const std::string& name, int64_t& out, std::string& why);

// Whether `got` compares so with the written value. Floats are equal within 1e-4
// (and the ordering agrees with that equality); an unquoted number or word
// compared with text is taken as written; a reference compares with none or with
// its object's name (its path when the text starts with "/"). A value of a kind
// that cannot be compared gives false with `why` set.
bool compare(const Value& got, CompareOp op, const Literal& expected, std::string& why);

// A value for messages: references by path, dead references as none.
std::string describe(const Value& v);

}  // namespace engine::qa
