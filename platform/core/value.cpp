/*
 * Holds the accessors and text forms of the variant-based Value. Const reads of the wrong kind
 * fall back to a shared empty object, while the mutable list() and record() convert the value in
 * place. describe() calls itself for nested lists and records, and kindName() gives the bare kind.
 */
#include "platform/core/value.h"

#include <cstdio>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace engine {

const std::string& Value::asString() const {
  // Static because a reference is returned, which has to stay valid after the call.
  static const std::string empty;
  return isString() ? std::get<std::string>(v) : empty;
}

const ValueList& Value::list() const {
  static const ValueList empty;
  return isList() ? std::get<ValueList>(v) : empty;
}
const ValueRecord& Value::record() const {
  static const ValueRecord empty;
  return isRecord() ? std::get<ValueRecord>(v) : empty;
}
ValueList& Value::list() {
  // Destroys other content: a value holding 5 becomes an empty list. A non-const Value picks this
  // overload even when the caller only means to read.
  if (!isList()) v = ValueList{};
  return std::get<ValueList>(v);
}
ValueRecord& Value::record() {
  if (!isRecord()) v = ValueRecord{};
  return std::get<ValueRecord>(v);
}

const Value* Value::member(const std::string& name) const {
  if (!isRecord()) return nullptr;
  // Linear search in stored order, so the first of two equal names wins.
  for (auto& [k, val] : std::get<ValueRecord>(v))
    if (k == name) return &val;
  return nullptr;
}
Value* Value::member(const std::string& name) {
  if (!isRecord()) return nullptr;
  for (auto& [k, val] : std::get<ValueRecord>(v))
    if (k == name) return &val;
  return nullptr;
}

const char* Value::kindName() const {
  // The numbers are positions in the variant declared in value.h, so a reordering there must be
  // repeated here and in describe().
  switch (v.index()) {
    case 0: return "none";
    case 1: return "bool";
    case 2: return "int";
    case 3: return "float";
    case 4: return "string";
    case 5: return "reference";
    case 6: return "list";
    default: return "record";
  }
}

std::string Value::describe() const {
  char buf[64];
  switch (v.index()) {
    case 0: return "none";
    case 1: return std::get<bool>(v) ? "true" : "false";
    case 2: return std::to_string(std::get<int64_t>(v));
    // %g keeps six significant digits, so 1234567.0 reads 1.23457e+06.
    case 3: std::snprintf(buf, sizeof buf, "%g", std::get<double>(v)); return buf;
    case 4: return "\"" + std::get<std::string>(v) + "\"";
    case 5: {
      Object* o = std::get<Object*>(v);
      if (!o || !o->alive()) return "none";
      if (auto* go = dynamic_cast<GameObject*>(o)) return go->path();
      if (auto* c = dynamic_cast<Component*>(o)) {
        const TypeInfo* t = c->typeInfo();
        // A component reads as its object's path, a colon and its type name, such as
        // /Root/Child:Camera.
        return (c->gameObject() ? c->gameObject()->path() : std::string("?")) + ":" + (t ? t->name : "Component");
      }
      return "object";
    }
    case 6: {
      std::string s = "[";
      const auto& l = std::get<ValueList>(v);
      for (size_t i = 0; i < l.size(); ++i) s += (i ? ", " : "") + l[i].describe();
      return s + "]";
    }
    default: {
      std::string s = "{";
      const auto& r = std::get<ValueRecord>(v);
      for (size_t i = 0; i < r.size(); ++i) s += (i ? ", " : "") + r[i].first + ": " + r[i].second.describe();
      return s + "}";
    }
  }
}

}  // namespace engine
