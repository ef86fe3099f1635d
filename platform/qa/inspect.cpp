/*
 * Finds objects and components by script path, and reads, writes and compares registered fields by
 * name. resolve() picks a start object in the loaded scenes and follows the path's steps from
 * there. readField, writeField and enumNumber share walk(), which follows a field path and
 * remembers the last component it crossed into; the latter two then use locateIn() to reach the
 * same slot inside a copy of that component's field. Values are handled as copies, so a write
 * changes the copy and sets the whole field again through the registry.
 */
#include "platform/qa/inspect.h"

#include <cmath>
#include <memory>
#include <optional>

#include "platform/core/engine.h"

namespace engine::qa {
namespace {

constexpr double kFloatTolerance = 1e-4;

// A reference value may hold a null pointer, so that test has to come before alive().
bool liveReference(const Value& v) { return v.isObject() && v.asObject() && v.asObject()->alive(); }

// Tests an object before its children, and children in order. A destroyed object hides its whole
// subtree. `found` is passed on to `pred`, which may leave a component there.
template <class Pred>
GameObject* depthFirst(GameObject* go, const Pred& pred, Component** found) {
  if (go->destroyed()) return nullptr;
  if (pred(*go, found)) return go;
  for (auto& ch : go->children())
    if (GameObject* f = depthFirst(ch.get(), pred, found)) return f;
  return nullptr;
}

template <class Pred>
GameObject* firstInScenes(Engine& engine, const Pred& pred, Component** found) {
  for (GameObject* r : engine.roots())
    if (GameObject* f = depthFirst(r, pred, found)) return f;
  return nullptr;
}

// The type's own cast decides whether a component matches; names are not compared.
Component* componentOfType(const GameObject& go, const TypeInfo& type) {
  for (auto& c : go.components())
    if (!c->destroyed() && type.cast(c.get())) return c.get();
  return nullptr;
}

// ".x" and friends on a vector or colour (which read as lists of numbers).
int axisIndex(const std::string& name) {
  if (name == "x" || name == "r") return 0;
  if (name == "y" || name == "g") return 1;
  if (name == "z" || name == "b") return 2;
  if (name == "w" || name == "a") return 3;
  return -1;
}

// The path up to and including step `upTo`, for messages: the steps pos, [2] and x read as
// "pos[2].x". An empty name marks an index step. The loop also stops at the end, so passing
// f.size() gives the whole path.
std::string stepText(const FieldPath& f, size_t upTo) {
  std::string s;
  for (size_t i = 0; i <= upTo && i < f.size(); ++i)
    s += f[i].name.empty() ? "[" + std::to_string(f[i].index) + "]" : (i ? "." : "") + f[i].name;
  return s;
}

// `out` points into the list of `v`, so it holds only while `v` is unchanged. Callers cast a
// signed index to size_t; a negative one becomes huge and fails the range test.
bool slot(const Value& v, size_t index, const std::string& at, const Value*& out, std::string& why) {
  if (!v.isList()) {
    why = at + " is not a list (it is " + describe(v) + ")";
    return false;
  }
  if (index >= v.list().size()) {
    why = at + " has " + std::to_string(v.list().size()) + " slots, no [" + std::to_string(index) + "]";
    return false;
  }
  out = &v.list()[index];
  return true;
}

// The component a reference value leads to that carries `field`.
Component* hop(const Value& v, const std::string& field) {
  Object* o = v.asObject();
  // The referenced component is asked first, but another one on the same object may supply the
  // field.
  if (auto* c = dynamic_cast<Component*>(o)) return componentWithField(*c->gameObject(), c, field);
  if (auto* go = dynamic_cast<GameObject*>(o)) return componentWithField(*go, nullptr, field);
  return nullptr;
}

// Follows `field` from `c`. On the way, `owner` and `start` track the component and
// step whose registered field holds the final value, so a write knows what to set.
bool walk(Component& c, const FieldPath& field, Value& out, Component*& owner, size_t& start, std::string& why) {
  owner = &c;
  start = 0;
  // The first step is read without a check, so `field` must not be empty.
  std::string err = getField(c, field[0].name, out);
  if (!err.empty()) {
    why = err;
    return false;
  }
  // Each further step replaces `out` with the part it names. The order of the cases matters: a
  // record's own member called "length" or "x" wins over the built-in meaning.
  for (size_t i = 1; i < field.size(); ++i) {
    const FieldStep& s = field[i];
    const std::string at = stepText(field, i - 1);
    const Value* next = nullptr;
    if (s.name.empty()) {
      if (!slot(out, static_cast<size_t>(s.index), at, next, why)) return false;
    } else if (out.isRecord()) {
      next = out.member(s.name);
      if (!next) {
        why = at + " has no field \"" + s.name + "\"";
        return false;
      }
    } else if (liveReference(out)) {
      // The path crosses into another component, and from here on a write belongs to that one. In
      // a.b.c, where a refers to a component with a field b, `owner` becomes that component and
      // `start` becomes 1.
      Component* target = hop(out, s.name);
      if (!target) {
        why = at + " refers to " + describe(out) + ", which has no field \"" + s.name + "\"";
        return false;
      }
      owner = target;
      start = i;
      Value v;
      err = getField(*target, s.name, v);
      if (!err.empty()) {
        why = err;
        return false;
      }
      out = std::move(v);
      continue;
    } else if (s.name == "length" && (out.isList() || out.isString())) {
      // The size is computed here and is not a slot in the value, so there is nothing for locateIn
      // to point at.
      out = static_cast<int64_t>(out.isList() ? out.list().size() : out.asString().size());
      continue;
    } else if (out.isList() && axisIndex(s.name) >= 0) {
      if (!slot(out, static_cast<size_t>(axisIndex(s.name)), at, next, why)) return false;
    } else {
      why = at + " is " + describe(out) + ", which has no \"" + s.name + "\"";
      return false;
    }
    // `next` points inside `out`, so the part is copied out first; assigning it directly would
    // destroy the list or record it is read from.
    Value v = *next;
    out = std::move(v);
  }
  return true;
}

// Within one registered field's value, the slot `field[start+1..]` names.
bool locateIn(Value& top, const FieldPath& field, size_t start, Value*& out, std::string& why) {
  // Moves by pointer inside `top` without copying, so that assigning through `out` changes `top`
  // itself. For pos.y with `start` 0, the one step taken leads to slot 1 of the list.
  Value* cur = &top;
  for (size_t i = start + 1; i < field.size(); ++i) {
    const FieldStep& s = field[i];
    const std::string at = stepText(field, i - 1);
    if (s.name.empty() || (cur->isList() && axisIndex(s.name) >= 0)) {
      // slot() serves here as the bounds check. Its result is const, so the writable pointer is
      // fetched again below.
      const Value* check = nullptr;
      size_t index = static_cast<size_t>(s.name.empty() ? s.index : axisIndex(s.name));
      if (!slot(*cur, index, at, check, why)) return false;
      cur = &cur->list()[index];
    } else if (Value* member = cur->member(s.name)) {
      cur = member;
    } else {
      why = at + "." + s.name + " cannot be written";
      return false;
    }
  }
  out = cur;
  return true;
}

// The ordering operators take `eq` into account. Without `exact`, 1.00005 against 1 is equal, so
// Le and Ge hold while Lt and Gt do not.
bool numericCompare(double a, double b, CompareOp op, bool exact) {
  const bool eq = exact ? a == b : std::fabs(a - b) <= kFloatTolerance;
  switch (op) {
    case CompareOp::Eq: return eq;
    case CompareOp::Ne: return !eq;
    case CompareOp::Lt: return a < b && !eq;
    case CompareOp::Le: return a < b || eq;
    case CompareOp::Gt: return a > b && !eq;
    case CompareOp::Ge: return a > b || eq;
    default: return false;
  }
}

// The default case is Contains: whether `b` occurs in `a`, which is true for an empty `b`.
bool textCompare(const std::string& a, const std::string& b, CompareOp op) {
  switch (op) {
    case CompareOp::Eq: return a == b;
    case CompareOp::Ne: return a != b;
    case CompareOp::Lt: return a < b;
    case CompareOp::Le: return a <= b;
    case CompareOp::Gt: return a > b;
    case CompareOp::Ge: return a >= b;
    default: return a.find(b) != std::string::npos;
  }
}

}  // namespace

bool resolve(Engine& engine, const Path& path, Target& out, std::string& why) {
  out = Target{};
  Component* found = nullptr;
  const std::string& n = path.startName;
  switch (path.start) {
    case Path::Start::Root:
      // A root start looks at the scene roots alone; the other kinds search the whole tree.
      for (GameObject* r : engine.roots())
        if (r->name == n) {
          out.object = r;
          break;
        }
      break;
    case Path::Start::Type: {
      const TypeInfo* type = Registry::global().find(n);
      // The predicate stores its result in `found` for each object it visits, so after the search
      // `found` is the match, or null when there was none.
      out.object = firstInScenes(
          engine, [type](const GameObject& go, Component** c) { return (*c = componentOfType(go, *type)) != nullptr; },
          &found);
      out.component = found;
      break;
    }
    case Path::Start::Name:
      out.object = firstInScenes(engine, [&n](const GameObject& go, Component**) { return go.name == n; }, &found);
      break;
    case Path::Start::Tag:
      out.object = firstInScenes(engine, [&n](const GameObject& go, Component**) { return go.tag == n; }, &found);
      break;
  }
  if (!out.object) {
    switch (path.start) {
      case Path::Start::Root: why = "no root object \"" + n + "\""; break;
      case Path::Start::Type: why = "no object with a " + n; break;
      case Path::Start::Name: why = "no object named \"" + n + "\""; break;
      case Path::Start::Tag: why = "no object tagged \"" + n + "\""; break;
    }
    return false;
  }
  std::optional<Value> record;  // a step ended in a record; the next names its field
  std::string recordShown;
  for (const PathStep& s : path.steps) {
    GameObject* at = out.object;
    // A record is not an object and has no children, so while one is pending the next step has to
    // name a field.
    if (record && s.kind != PathStep::Kind::Field) {
      why = recordShown + " is a record: name one of its fields";
      return false;
    }
    if (s.kind == PathStep::Kind::Child) {
      out.object = nullptr;
      for (auto& ch : at->children())
        if (!ch->destroyed() && ch->name == s.name) {
          out.object = ch.get();
          break;
        }
      if (!out.object) {
        why = at->path() + " has no child \"" + s.name + "\"";
        return false;
      }
      // The old component belongs to the parent. Left in place, it would be preferred by the next
      // field step.
      out.component = nullptr;
    } else if (s.kind == PathStep::Kind::ChildAt) {
      int live = 0;
      out.object = nullptr;
      // Destroyed children are skipped before `live` counts up. With a destroyed child followed by
      // A and B, @1 is B. When nothing matches, `live` ends as the number of live children for the
      // message.
      for (auto& ch : at->children())
        if (!ch->destroyed() && live++ == s.index) {
          out.object = ch.get();
          break;
        }
      if (!out.object) {
        why = at->path() + " has " + std::to_string(live) + " children, no @" + std::to_string(s.index);
        return false;
      }
      out.component = nullptr;
    } else {
      Value v;
      std::string shown;
      if (record) {
        // The previous step ended in a record: this one names its field.
        const Value* member = record->member(s.name);
        if (!member) {
          why = recordShown + " has no field \"" + s.name + "\"";
          return false;
        }
        v = *member;
        shown = recordShown + "." + s.name;
        record.reset();
      } else {
        Component* holder = componentWithField(*at, out.component, s.name);
        if (!holder) {
          why = "no component of " + at->path() + " has a field \"" + s.name + "\"";
          return false;
        }
        getField(*holder, s.name, v);
        shown = at->path() + "." + s.name;
      }
      for (int i : s.indices) {
        const Value* next = nullptr;
        if (!slot(v, static_cast<size_t>(i), shown, next, why)) return false;
        // Copied before the move for the same reason as in walk(): `next` points into `v`.
        Value copy = *next;
        v = std::move(copy);
        shown += "[" + std::to_string(i) + "]";
      }
      if (v.isRecord()) {
        // A path has to end at an object or component, so a record is allowed only with another
        // step after it.
        if (&s == &path.steps.back()) {
          why = shown + " is a record, not a reference";
          return false;
        }
        // Kept for the next round, while `out` stays on the object that holds it. For slots[2]
        // followed by target, this round keeps the record in slot 2 and the next one reads its
        // member target.
        record = std::move(v);
        recordShown = shown;
        continue;
      }
      if (!liveReference(v)) {
        why = shown + (v.isObject() || v.isNull() ? " is none" : " is not a reference (it is " + describe(v) + ")");
        return false;
      }
      // A reference leads to an object or to a component. For a component its object is set as
      // well, so `out.object` is filled either way.
      Object* o = v.asObject();
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        out.object = go;
        out.component = nullptr;
      } else {
        out.component = dynamic_cast<Component*>(o);
        out.object = out.component ? out.component->gameObject() : nullptr;
      }
      if (!out.object || out.object->destroyed()) {
        why = shown + " is none";
        return false;
      }
    }
  }
  // A type at the end of the path keeps the component already reached when it fits, else takes the
  // first of that type on the object.
  if (!path.type.empty()) {
    const TypeInfo* type = Registry::global().find(path.type);
    Component* c = out.component && type->cast(out.component) ? out.component : componentOfType(*out.object, *type);
    if (!c) {
      why = out.object->path() + " has no " + path.type;
      return false;
    }
    out.component = c;
  }
  return true;
}

Component* componentWithField(const GameObject& go, Component* preferred, const std::string& field) {
  // Null, destroyed and untyped components count as not having the field, so `preferred` may be
  // null.
  auto has = [&field](const Component* c) {
    const TypeInfo* t = c && !c->destroyed() ? c->typeInfo() : nullptr;
    return t && t->field(field);
  };
  if (has(preferred)) return preferred;
  for (auto& c : go.components())
    if (has(c.get())) return c.get();
  return nullptr;
}

bool readField(Component& c, const FieldPath& field, Value& out, std::string& why) {
  Component* owner = nullptr;
  size_t start = 0;
  return walk(c, field, out, owner, start, why);
}

// The first walk proves that the path exists and finds which component to set. Then that
// component's field is read whole, one slot is changed and the field is set again: writing 5 to
// pos.y over (1, 2, 3) sets (1, 5, 3).
bool writeField(Component& c, const FieldPath& field, const Value& v, std::string& why) {
  Component* owner = nullptr;
  size_t start = 0;
  Value ignored;
  if (!walk(c, field, ignored, owner, start, why)) return false;
  Value top;
  std::string err = getField(*owner, field[start].name, top);
  Value* leaf = nullptr;
  if (err.empty() && !locateIn(top, field, start, leaf, why)) return false;
  if (err.empty()) {
    *leaf = v;
    err = setField(*owner, field[start].name, top);
  }
  if (!err.empty()) {
    why = err;
    return false;
  }
  return true;
}

// Puts the name as text into a copy of the field, sets that on the scratch component and reads
// back what it became. If the registration reads "Loop" as 2, the scratch field then holds 2.
bool enumNumber(Component& c, const FieldPath& field, const std::string& name, int64_t& out, std::string& why) {
  Component* owner = nullptr;
  size_t start = 0;
  Value ignored;
  if (!walk(c, field, ignored, owner, start, why)) return false;
  // The name is tried on a scratch instance of the same type, never on the game's.
  const TypeInfo* type = owner->typeInfo();
  std::unique_ptr<Component> scratch = type && type->create ? type->create() : nullptr;
  const std::string& top = field[start].name;
  Value trial;
  getField(*owner, top, trial);
  Value* leaf = nullptr;
  if (!scratch || !locateIn(trial, field, start, leaf, why)) {
    // locateIn gives its own reason; `why` is still empty when no scratch instance could be made.
    if (why.empty()) why = "cannot tell which number \"" + name + "\" is";
    return false;
  }
  *leaf = name;
  std::string err = setField(*scratch, top, trial);
  if (!err.empty()) {
    why = "\"" + name + "\" is not a value of " + stepText(field, field.size()) + " (" + err + ")";
    return false;
  }
  Value read;
  getField(*scratch, top, read);
  // `leaf` now points into `read`. A text field would have accepted the name as well, so only an
  // integer result counts as an enum.
  if (!locateIn(read, field, start, leaf, why) || !leaf->isInt()) {
    why = stepText(field, field.size()) + " does not hold an enum";
    return false;
  }
  out = leaf->asInt();
  return true;
}

bool compare(const Value& got, CompareOp op, const Literal& expected, std::string& why) {
  const Value& e = expected.value;
  // An empty reference and one to a dead object both count as none.
  const bool gotNone = got.isNull() || (got.isObject() && !liveReference(got));
  if (e.isNull()) {
    if (op == CompareOp::Eq || op == CompareOp::Ne) return gotNone == (op == CompareOp::Eq);
    why = "none compares with == or != only";
    return false;
  }
  // Something that is none differs from any written value; every other operator is false, without
  // a reason.
  if (gotNone) return op == CompareOp::Ne;
  // The raw text keeps what a number loses: an unquoted 1.50 matches the text "1.50".
  if (got.isString()) return textCompare(got.asString(), e.isString() ? e.asString() : expected.raw, op);
  if (got.isObject()) {
    // What remains for references is Eq, Ne and Contains.
    if (!e.isString() || op == CompareOp::Lt || op == CompareOp::Le || op == CompareOp::Gt || op == CompareOp::Ge) {
      why = "a reference compares with none or a name";
      return false;
    }
    Object* o = got.asObject();
    GameObject* go = dynamic_cast<GameObject*>(o);
    if (!go)
      if (auto* comp = dynamic_cast<Component*>(o)) go = comp->gameObject();
    const std::string& want = e.asString();
    std::string have = !go ? "" : (!want.empty() && want[0] == '/') ? go->path() : go->name;
    return textCompare(have, want, op);
  }
  if (got.isBool() || got.isNumber()) {
    if (e.isString()) {
      why = "a number or flag, not text, is compared";
      return false;
    }
    if (op == CompareOp::Contains) {
      why = "contains compares texts only";
      return false;
    }
    // The tolerance applies as soon as one side is a double: 5 equals 5.00005. Integers and flags
    // have to match exactly.
    const bool exact = !got.isDouble() && !e.isDouble();
    return numericCompare(got.asDouble(), e.asDouble(), op, exact);
  }
  why = std::string("a ") + got.kindName() + " is compared by its parts (a slot, a field or .length)";
  return false;
}

std::string describe(const Value& v) {
  if (v.isObject() && !liveReference(v)) return "none";
  return v.describe();
}

}  // namespace engine::qa
