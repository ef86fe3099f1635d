/*
 * Looks up registered types by name or C++ type, and uses what it finds to read fields, write
 * fields and call operations on live objects. A field or operation missing on a type is sought on
 * its base. Setters and calls report through a string, empty on success, and outer levels put the
 * field name or list index in front of a deeper message. Event bindings are checked when they are
 * read, then run through callOp when the event fires.
 */
#include "platform/core/reflect.h"

#include "platform/core/event.h"
#include "platform/core/log.h"

namespace engine {

Registry& Registry::global() {
  static Registry r;
  return r;
}

TypeInfo* Registry::add(std::unique_ptr<TypeInfo> info) {
  for (auto& t : types_) {
    if (t->name != info->name) continue;
    // The same type under the same name gets the existing entry and the new one is discarded, so a
    // repeated registration changes nothing.
    if (t->type == info->type) return t.get();
    refused_.push_back(info->name);
    return nullptr;
  }
  types_.push_back(std::move(info));
  return types_.back().get();
}

const TypeInfo* Registry::find(const std::string& name) const {
  for (auto& t : types_)
    if (t->name == name) return t.get();
  return nullptr;
}

const TypeInfo* Registry::find(std::type_index type) const {
  for (auto& t : types_)
    if (t->type == type) return t.get();
  return nullptr;
}

// Resolved on each call, so a base may be registered after the types that name it. Until it is,
// they act as if they had none.
const TypeInfo* TypeInfo::base() const { return baseType ? Registry::global().find(*baseType) : nullptr; }

// Own fields are searched first, so a field hides one of the same name in the base. allFields()
// does no such filtering and lists both.
const FieldInfo* TypeInfo::field(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  const TypeInfo* b = base();
  return b ? b->field(n) : nullptr;
}

const OpInfo* TypeInfo::op(const std::string& n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  const TypeInfo* b = base();
  return b ? b->op(n) : nullptr;
}

std::vector<const FieldInfo*> TypeInfo::allFields() const {
  std::vector<const FieldInfo*> out;
  if (const TypeInfo* b = base()) out = b->allFields();
  for (auto& f : fields) out.push_back(&f);
  return out;
}

std::string expectedGot(const std::string& expected, const Value& got) {
  return "expected " + expected + ", got " + got.kindName() + " " + got.describe();
}

namespace {

// Takes a list of lo to hi numbers; out must have room for hi. A non-numeric element returns false
// with the earlier slots already written, so callers may use out only on true.
bool numbers(const Value& v, size_t lo, size_t hi, float* out) {
  if (!v.isList() || v.list().size() < lo || v.list().size() > hi) return false;
  for (size_t i = 0; i < v.list().size(); ++i) {
    if (!v.list()[i].isNumber()) return false;
    out[i] = static_cast<float>(v.list()[i].asDouble());
  }
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string Codec<Vec3>::set(Vec3& p, const Value& v) {
  float f[3];
  if (!numbers(v, 3, 3, f)) return expectedGot("[x, y, z]", v);
  p = {f[0], f[1], f[2]};
  return {};
}

std::string Codec<Quat>::set(Quat& q, const Value& v) {
  float f[4];
  // Three numbers are Euler degrees, the form get() writes. Four are x, y, z, w and are
  // normalized, since the rotation code expects unit length.
  if (numbers(v, 3, 3, f)) {
    q = Quat::euler(f[0], f[1], f[2]);
    return {};
  }
  if (numbers(v, 4, 4, f)) {
    q = Quat{f[0], f[1], f[2], f[3]}.normalized();
    return {};
  }
  return expectedGot("Euler degrees [x, y, z]", v);
}

std::string Codec<Color>::set(Color& c, const Value& v) {
  // Alpha stays 1 when only three numbers are given.
  float f[4] = {1, 1, 1, 1};
  if (numbers(v, 3, 4, f)) {
    c = {f[0], f[1], f[2], f[3]};
    return {};
  }
  if (v.isString()) {
    const std::string& s = v.asString();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float ch[4] = {1, 1, 1, 1};
      // Reads one pair of digits per channel: 7 characters give three passes and 9 give four.
      // "#ff8000" becomes 255, 128 and 0 over 255, so about (1, 0.502, 0) with alpha left at 1.
      for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) return expectedGot("colour \"#rrggbb\" or [r, g, b, a]", v);
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      c = {ch[0], ch[1], ch[2], ch[3]};
      return {};
    }
  }
  return expectedGot("colour \"#rrggbb\" or [r, g, b, a]", v);
}

const std::vector<OpInfo>& gameObjectOps() {
  static const std::vector<OpInfo> ops = {
      {"SetActive", "bool",
       [](void* self, const Value* arg) -> std::string {
         if (!arg || !(arg->isBool() || arg->isInt())) return "SetActive needs a bool";
         static_cast<GameObject*>(self)->setActive(arg->asBool());
         return {};
       }},
  };
  return ops;
}

std::string getField(Component& c, const std::string& field, Value& out) {
  const TypeInfo* t = c.typeInfo();
  if (!t) return "component type is not registered";
  const FieldInfo* f = t->field(field);
  if (!f) return "no field \"" + field + "\" on " + t->name;
  // The accessors take a bare void* and cast it back, so the pointer has to come from the type's
  // own cast rather than straight from &c.
  out = f->get(t->cast(&c));
  return {};
}

std::string setField(Component& c, const std::string& field, const Value& v) {
  const TypeInfo* t = c.typeInfo();
  if (!t) return "component type is not registered";
  const FieldInfo* f = t->field(field);
  if (!f) return "no field \"" + field + "\" on " + t->name;
  std::string err = f->set(t->cast(&c), v);
  return err.empty() ? err : field + ": " + err;
}

std::string callOp(Object& target, const std::string& op, const Value* arg) {
  // Scene objects use one fixed list of operations; components go through the registry.
  if (auto* go = dynamic_cast<GameObject*>(&target)) {
    for (auto& o : gameObjectOps())
      if (o.name == op) return o.call(go, arg);
    return "no operation \"" + op + "\" on a scene object";
  }
  auto* c = dynamic_cast<Component*>(&target);
  const TypeInfo* t = c ? c->typeInfo() : nullptr;
  if (!t) return "target is not a registered component";
  const OpInfo* o = t->op(op);
  if (!o) return "no operation \"" + op + "\" on " + t->name;
  // An argument given to an operation that takes none is dropped, so a binding that passes the
  // control's value can still drive it.
  if (o->argType.empty()) return o->call(t->cast(c), nullptr);
  return o->call(t->cast(c), arg);
}

void Event::invoke(const Value& controlValue) const {
  // Bindings may change scenes or destroy their own control: work on a copy.
  std::vector<Binding> snapshot = bindings;
  for (auto& b : snapshot) {
    Object* target = b.target.get();
    // A target destroyed earlier, perhaps by a previous binding in this loop, reads as null and is
    // skipped without a warning.
    if (!target) continue;
    const Value* arg = b.passValue ? &controlValue : (b.hasArg ? &b.arg : nullptr);
    // A failed call is logged and the remaining bindings still run.
    std::string err = callOp(*target, b.op, arg);
    if (!err.empty()) Log::warning("event binding " + b.op + ": " + err);
  }
  auto listeners = listeners_;
  for (auto& l : listeners) l(controlValue);
}

Value Codec<Event>::get(const Event& e) {
  ValueList out;
  for (auto& b : e.bindings) {
    ValueRecord r;
    r.emplace_back("target", b.target.get() ? Value(b.target.get()) : Value());
    r.emplace_back("op", b.op);
    if (b.hasArg) r.emplace_back("arg", b.arg);
    if (b.passValue) r.emplace_back("value", true);
    out.push_back(std::move(r));
  }
  return out;
}

std::string Codec<Event>::set(Event& e, const Value& v) {
  if (!v.isList()) return expectedGot("list of bindings", v);
  // Bindings collect here and replace the event's own only after the last one passes, so a bad
  // entry leaves the event as it was.
  std::vector<Binding> next;
  for (size_t i = 0; i < v.list().size(); ++i) {
    const Value& item = v.list()[i];
    std::string at = "[" + std::to_string(i) + "]: ";
    const Value* target = item.member("target");
    const Value* op = item.member("op");
    if (!target || !target->isObject() || !target->asObject()) return at + "binding needs a target reference";
    if (!op || !op->isString()) return at + "binding needs an op name";
    for (auto& [k, val] : item.record())
      if (k != "target" && k != "op" && k != "arg" && k != "value") return at + "unknown binding key \"" + k + "\"";
    Binding b;
    b.target = Handle<Object>(target->asObject());
    b.op = op->asString();
    if (const Value* a = item.member("arg")) {
      b.arg = *a;
      b.hasArg = true;
    }
    if (const Value* pv = item.member("value")) {
      if (!pv->isBool()) return at + "\"value\" must be true or false";
      b.passValue = pv->asBool();
    }
    if (b.hasArg && b.passValue) return at + "a binding takes either an argument or the control's value";
    // Check the operation exists and takes what the binding gives.
    const OpInfo* info = nullptr;
    if (dynamic_cast<GameObject*>(target->asObject())) {
      for (auto& o : gameObjectOps())
        if (o.name == b.op) info = &o;
    } else if (auto* c = dynamic_cast<Component*>(target->asObject())) {
      if (const TypeInfo* t = c->typeInfo()) info = t->op(b.op);
    }
    if (!info) return at + "unknown operation \"" + b.op + "\"";
    // A passed control value cannot be type-checked yet, because it is known only when the event
    // fires; a mismatch is reported by the call itself.
    if (!info->argType.empty() && !b.hasArg && !b.passValue)
      return at + "operation \"" + b.op + "\" needs an argument of type " + info->argType;
    if (info->argType.empty() && b.hasArg) return at + "operation \"" + b.op + "\" takes no argument";
    if (b.hasArg) {
      const Value& a = b.arg;
      const std::string& k = info->argType;
      // The range is tested before the cast, since converting a double too large for int64_t is
      // undefined. 3.0 counts as whole and 3.5 does not, as it comes back from the cast as 3.
      const bool whole = a.isInt() || (a.isDouble() && a.asDouble() >= -2147483648.0 &&
                                        a.asDouble() <= 2147483647.0 &&
                                        a.asDouble() == static_cast<double>(static_cast<int64_t>(a.asDouble())));
      const bool fits = (k == "bool" && (a.isBool() || a.isInt())) || (k == "int" && whole) ||
                        (k == "float" && a.isNumber()) || (k == "string" && a.isString()) ||
                        (k == "object" && (a.isObject() || a.isNull()));
      if (!fits) return at + "operation \"" + b.op + "\" needs " + k + ", got " + a.kindName() + " " + a.describe();
    }
    next.push_back(std::move(b));
  }
  e.bindings = std::move(next);
  return {};
}

}  // namespace engine
