/*
 * Turns C++ members into named entries that can be read, written, copied and called without
 * knowing the type. Registering a component builds a TypeInfo, hands a TypeBuilder to the type's
 * reflect function to fill in fields and operations, and stores the result in the Registry. Each
 * field entry is a set of lambdas that forward to the Codec for the member's type, and codecs for
 * lists and records call the codecs of their elements. Setters return an empty string on success
 * and a reason otherwise. Supporting a new field type means adding a Codec specialization for it.
 */
#pragma once
// One registration per type: its name, execution order, fields and bindable
// operations. Scene files, QA scripts, UI bindings and instantiate all read it.
#include <array>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/value.h"

namespace engine {

// Type-erased access to one member. The lambdas cast the void pointers back unchecked, so a caller
// must pass the address that the type's cast gives.
struct FieldInfo {
  std::string name;
  std::string typeName;
  std::function<Value(const void*)> get;
  std::function<std::string(void*, const Value&)> set;  // "" on success, else the reason
  std::function<void(void*, const void*)> copy;          // plain C++ copy, for instantiate
};

// call returns an empty string on success, like FieldInfo::set, and the result of a registered
// member function is dropped.
struct OpInfo {
  std::string name;
  std::string argType;  // "" when the operation takes no argument
  std::function<std::string(void*, const Value*)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  int order = 0;
  std::function<std::unique_ptr<Component>()> create;  // components only
  std::function<void*(Object*)> cast;                   // null when the object is not of this type
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::optional<std::type_index> baseType;

  const TypeInfo* base() const;
  const FieldInfo* field(const std::string& n) const;
  const OpInfo* op(const std::string& n) const;
  // Base fields first, then own fields, in declaration order.
  std::vector<const FieldInfo*> allFields() const;
};

class Registry {
 public:
  static Registry& global();
  const TypeInfo* find(const std::string& name) const;
  const TypeInfo* find(std::type_index type) const;
  const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }
  // A name names one type: a second type under a taken name is refused (null, and
  // listed in refused()) rather than hidden behind the first.
  TypeInfo* add(std::unique_ptr<TypeInfo> info);
  const std::vector<std::string>& refused() const { return refused_; }

 private:
  // Each entry sits behind a unique_ptr so that the TypeInfo pointers handed out stay valid when
  // the vector grows.
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::vector<std::string> refused_;
};

// ---- codecs: how one C++ type reads as and is written from a Value -------------

template <class T, class = void>
struct Codec;

// Function-local so registrations from any static initialiser find it built.
template <class E>
struct EnumNames {
  // Empty until registerEnum runs for E. While the names are empty the codec accepts any integer
  // but no name, and an empty typeName reads as "enum".
  std::string typeName;
  std::vector<std::pair<std::string, int>> names;
  static EnumNames& get() {
    static EnumNames n;
    return n;
  }
};

template <class E>
bool registerEnum(const char* typeName, std::vector<std::pair<std::string, int>> names) {
  EnumNames<E>::get().typeName = typeName;
  EnumNames<E>::get().names = std::move(names);
  return true;
}

std::string expectedGot(const std::string& expected, const Value& got);

template <>
struct Codec<bool> {
  static std::string typeName() { return "bool"; }
  static Value get(const bool& b) { return b; }
  static std::string set(bool& b, const Value& v) {
    // 0 and 1 stand for false and true; any other number is a typo, not a truth value.
    if (!v.isBool() && !(v.isInt() && (v.asInt() == 0 || v.asInt() == 1))) return expectedGot("bool (true, false, 0 or 1)", v);
    b = v.asBool();
    return {};
  }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::string typeName() { return "int"; }
  static Value get(const T& i) { return static_cast<int64_t>(i); }
  static std::string set(T& i, const Value& v) {
    // The upper bound is compared as unsigned because the largest uint64_t would turn negative as
    // an int64_t. The n < 0 test keeps negative values, already judged by the lower bound, out of
    // that comparison. For uint8_t, 255 passes while 256 and -1 fail.
    const auto fits = [](int64_t n) {
      return n >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
             (n < 0 || static_cast<uint64_t>(n) <= static_cast<uint64_t>(std::numeric_limits<T>::max()));
    };
    int64_t n = 0;
    // A double is accepted when it is whole: 2.0 is stored as 2 and 2.5 is refused. The 9.2e18
    // limits lie just inside the int64_t range, so the cast in the test is defined.
    if (v.isInt()) {
      n = v.asInt();
    } else if (v.isDouble() && v.asDouble() >= -9.2e18 && v.asDouble() <= 9.2e18 &&
               static_cast<double>(static_cast<int64_t>(v.asDouble())) == v.asDouble()) {
      n = static_cast<int64_t>(v.asDouble());
    } else {
      return expectedGot("int", v);
    }
    // Stored as it stands or refused: a value cut to fit would be a different one.
    if (!fits(n)) return "value " + v.describe() + " is out of range";
    i = static_cast<T>(n);
    return {};
  }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static std::string typeName() { return "float"; }
  static Value get(const T& f) { return static_cast<double>(f); }
  static std::string set(T& f, const Value& v) {
    if (!v.isNumber()) return expectedGot("float", v);
    // Compared while still a double, since converting a value beyond T's range is undefined. For
    // float, 1e39 is refused because the largest is about 3.4e38, and infinity is refused as well.
    const double d = v.asDouble();
    if (d > static_cast<double>(std::numeric_limits<T>::max()) || d < -static_cast<double>(std::numeric_limits<T>::max()))
      return "value " + v.describe() + " is out of range";
    f = static_cast<T>(d);
    return {};
  }
};

template <>
struct Codec<std::string> {
  static std::string typeName() { return "string"; }
  static Value get(const std::string& s) { return s; }
  static std::string set(std::string& s, const Value& v) {
    if (!v.isString()) return expectedGot("string", v);
    s = v.asString();
    return {};
  }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string typeName() { return EnumNames<E>::get().typeName.empty() ? "enum" : EnumNames<E>::get().typeName; }
  // Written as the number, not the name; set() takes either.
  static Value get(const E& e) { return static_cast<int64_t>(e); }
  static std::string set(E& e, const Value& v) {
    const auto& names = EnumNames<E>::get().names;
    if (v.isInt()) {
      // A registered enum takes only its own values.
      bool known = names.empty();
      for (auto& entry : names) known = known || entry.second == v.asInt();
      if (!known) return "no " + typeName() + " value " + std::to_string(v.asInt());
      e = static_cast<E>(v.asInt());
      return {};
    }
    if (v.isString()) {
      for (auto& [n, i] : names)
        if (n == v.asString()) {
          e = static_cast<E>(i);
          return {};
        }
      return "unknown " + typeName() + " value \"" + v.asString() + "\"";
    }
    return expectedGot(typeName(), v);
  }
};

template <>
struct Codec<Vec3> {
  static std::string typeName() { return "vector"; }
  static Value get(const Vec3& p) { return ValueList{p.x, p.y, p.z}; }
  static std::string set(Vec3& p, const Value& v);
};

template <>
struct Codec<Quat> {
  static std::string typeName() { return "rotation"; }
  static Value get(const Quat& q) {
    Vec3 e = q.eulerAngles();
    return ValueList{e.x, e.y, e.z};
  }
  static std::string set(Quat& q, const Value& v);
};

template <>
struct Codec<Color> {
  static std::string typeName() { return "colour"; }
  static Value get(const Color& c) { return ValueList{c.r, c.g, c.b, c.a}; }
  static std::string set(Color& c, const Value& v);
};

// Scene references: a GameObject handle takes an object (or a component's object);
// a component handle takes that component, or the first one of its type on an object.
template <class T>
struct Codec<Handle<T>> {
  static std::string typeName() { return "reference"; }
  static Value get(const Handle<T>& h) { return h.get() ? Value(static_cast<Object*>(h.get())) : Value(); }
  static std::string set(Handle<T>& h, const Value& v) {
    // Null is a valid value and clears the handle. The error paths return before h is assigned, so
    // the old reference stays.
    if (v.isNull()) {
      h.reset();
      return {};
    }
    if (!v.isObject()) return expectedGot("reference", v);
    Object* o = v.asObject();
    if (!o) {
      h.reset();
      return {};
    }
    // A direct match is tried first; the branches below convert between an object and its
    // components. When T is neither GameObject nor a component type, this match is the only one
    // that can succeed.
    if (T* t = dynamic_cast<T*>(o)) {
      h = Handle<T>(t);
      return {};
    }
    if constexpr (std::is_same_v<T, GameObject>) {
      if (auto* c = dynamic_cast<Component*>(o)) {
        h = Handle<T>(c->gameObject());
        return {};
      }
    } else if constexpr (std::is_base_of_v<Component, T>) {
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        if (T* t = go->getComponent<T>()) {
          h = Handle<T>(t);
          return {};
        }
        return "object " + go->path() + " has no component of the field's type";
      }
    }
    return "reference of the wrong type";
  }
};

template <class A>
struct Codec<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
  static std::string typeName() { return A::kAssetType; }
  // Stored by name, so reading it back depends on AssetDb finding that name for the same asset
  // type.
  static Value get(const std::shared_ptr<A>& a) { return a ? Value(a->name) : Value(); }
  static std::string set(std::shared_ptr<A>& a, const Value& v) {
    if (v.isNull()) {
      a.reset();
      return {};
    }
    if (!v.isString()) return expectedGot(std::string(A::kAssetType) + " asset name", v);
    auto found = AssetDb::global().find<A>(v.asString());
    if (!found) return std::string("unknown ") + A::kAssetType + " asset \"" + v.asString() + "\"";
    a = found;
    return {};
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static std::string typeName() { return "list of " + Codec<T>::typeName(); }
  static Value get(const std::vector<T>& l) {
    ValueList out;
    out.reserve(l.size());
    for (auto& e : l) out.push_back(Codec<T>::get(e));
    return out;
  }
  static std::string set(std::vector<T>& l, const Value& v) {
    if (!v.isList()) return expectedGot(typeName(), v);
    // Work happens on a new vector, so an error in one element leaves l untouched. It has the
    // length of the incoming list, so a shorter list drops the tail.
    std::vector<T> next(v.list().size());
    for (size_t i = 0; i < next.size(); ++i) {
      // Starting from the old element matters for records, whose codec changes just the fields it
      // is given. If l[0] holds a = 1, b = 2 and the list gives only a = 5, b stays 2.
      if (i < l.size()) next[i] = l[i];
      std::string err = Codec<T>::set(next[i], v.list()[i]);
      if (!err.empty()) return "[" + std::to_string(i) + "]: " + err;
    }
    l = std::move(next);
    return {};
  }
};

template <class T, size_t N>
struct Codec<std::array<T, N>> {
  static std::string typeName() { return "list of " + std::to_string(N) + " " + Codec<T>::typeName(); }
  static Value get(const std::array<T, N>& l) {
    ValueList out;
    for (auto& e : l) out.push_back(Codec<T>::get(e));
    return out;
  }
  static std::string set(std::array<T, N>& l, const Value& v) {
    // A shorter list is allowed and leaves the remaining elements as they are. Elements are
    // written in place, so when one fails, those before it have already changed.
    if (!v.isList() || v.list().size() > N) return expectedGot(typeName(), v);
    for (size_t i = 0; i < v.list().size(); ++i) {
      std::string err = Codec<T>::set(l[i], v.list()[i]);
      if (!err.empty()) return "[" + std::to_string(i) + "]: " + err;
    }
    return {};
  }
};

// ---- registration builders -----------------------------------------------------

template <class T>
class TypeBuilder;

template <class T>
concept HasReflect = requires(TypeBuilder<T>& b) { T::reflect(b); };

// Components are kept out: they go through registerComponent, while a record is held by value and
// needs no registry entry.
template <class T>
concept IsRecord = HasReflect<T> && !std::is_base_of_v<Component, T>;

namespace detail {

template <class A>
struct ArgOf {
  using Plain = std::remove_cvref_t<A>;
  // These strings are compared as text when event bindings are checked, so a new one needs a
  // matching case there. The failing assert depends on A, so it fires only for an unsupported type
  // that is really used.
  static std::string name() {
    if constexpr (std::is_same_v<Plain, bool>) return "bool";
    else if constexpr (std::is_integral_v<Plain> || std::is_enum_v<Plain>) return "int";
    else if constexpr (std::is_floating_point_v<Plain>) return "float";
    else if constexpr (std::is_same_v<Plain, std::string>) return "string";
    else if constexpr (std::is_same_v<Plain, GameObject*> || std::is_same_v<Plain, Handle<GameObject>>) return "object";
    else static_assert(sizeof(A) == 0, "unsupported operation argument type");
  }
  // An empty result means the value does not fit, which the caller turns into an error message.
  // Plain is the argument type without const or reference, so a const std::string& parameter is
  // read into a std::string.
  static std::optional<Plain> from(const Value& v) {
    if constexpr (std::is_same_v<Plain, bool>) {
      if (v.isBool() || v.isInt()) return v.asBool();
    } else if constexpr (std::is_integral_v<Plain> || std::is_enum_v<Plain>) {
      if (v.isInt()) return static_cast<Plain>(v.asInt());
      // Whole numbers only, and within range: a slider may pass any float.
      if (v.isDouble() && v.asDouble() >= -2147483648.0 && v.asDouble() <= 2147483647.0 &&
          v.asDouble() == static_cast<double>(static_cast<int64_t>(v.asDouble())))
        return static_cast<Plain>(v.asInt());
      // An enumeration also by the name it is registered with.
      if constexpr (std::is_enum_v<Plain>)
        if (v.isString())
          for (const auto& [name, number] : EnumNames<Plain>::get().names)
            if (name == v.asString()) return static_cast<Plain>(number);
    } else if constexpr (std::is_floating_point_v<Plain>) {
      if (v.isNumber()) return static_cast<Plain>(v.asDouble());
    } else if constexpr (std::is_same_v<Plain, std::string>) {
      if (v.isString()) return v.asString();
    } else {
      // Null is a real argument here and becomes a null object, unlike the nullopt that reports a
      // mismatch. A component is accepted too and stands for its gameObject().
      if (v.isNull()) return Plain{};
      Object* o = v.asObject();
      GameObject* go = dynamic_cast<GameObject*>(o);
      if (!go)
        if (auto* c = dynamic_cast<Component*>(o)) go = c->gameObject();
      if (go) return Plain(go);
    }
    return std::nullopt;
  }
};

template <class T>
T* cast(void* p) {
  return static_cast<T*>(p);
}

}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class F>
  TypeBuilder& field(const char* name, F T::*member) {
    // The member pointer is captured by value and applied to whichever object is passed in, so one
    // entry serves every instance. copy uses the member's own assignment and bypasses Value, so a
    // copied Handle still refers to the source's target.
    info_.fields.push_back(FieldInfo{
        name, Codec<F>::typeName(),
        [member](const void* self) { return Codec<F>::get(static_cast<const T*>(self)->*member); },
        [member](void* self, const Value& v) { return Codec<F>::set(static_cast<T*>(self)->*member, v); },
        [member](void* dst, const void* src) { static_cast<T*>(dst)->*member = static_cast<const T*>(src)->*member; }});
    return *this;
  }

  template <class R>
  TypeBuilder& op(const char* name, R (T::*fn)()) {
    // The empty argType tells callers that no argument is needed; the lambda ignores one if given.
    info_.ops.push_back(OpInfo{name, "", [fn](void* self, const Value*) -> std::string {
                                 (static_cast<T*>(self)->*fn)();
                                 return {};
                               }});
    return *this;
  }

  template <class R, class A>
  TypeBuilder& op(const char* name, R (T::*fn)(A)) {
    info_.ops.push_back(OpInfo{name, detail::ArgOf<A>::name(), [fn](void* self, const Value* arg) -> std::string {
                                 if (!arg) return "needs an argument of type " + detail::ArgOf<A>::name();
                                 // The converted value lives in this local for the whole call, so
                                 // a member function taking a reference can bind to it but must
                                 // not keep that reference.
                                 auto a = detail::ArgOf<A>::from(*arg);
                                 if (!a) return expectedGot(detail::ArgOf<A>::name(), *arg);
                                 (static_cast<T*>(self)->*fn)(*a);
                                 return {};
                               }});
    return *this;
  }

  // Fields and operations of a registered base class come along.
  template <class B>
  TypeBuilder& base() {
    static_assert(std::is_base_of_v<B, T>);
    // Inherited entries are given the address of the whole T object and cast it directly to B, so
    // B has to start at the same address as T. An unregistered B contributes nothing.
    info_.baseType = std::type_index(typeid(B));
    return *this;
  }

  TypeInfo& info() { return info_; }

 private:
  TypeInfo& info_;
};

// A plain record (a struct with a static reflect) reads as a Value record.
template <class T>
const TypeInfo& recordInfo() {
  // Built once, on first use, and kept out of the Registry. name, create and cast stay empty,
  // because records are reached through the field that holds them.
  static const TypeInfo info = [] {
    TypeInfo i;
    i.type = typeid(T);
    TypeBuilder<T> b(i);
    T::reflect(b);
    return i;
  }();
  return info;
}

template <class T>
struct Codec<T, std::enable_if_t<IsRecord<T>>> {
  static std::string typeName() { return "record"; }
  static Value get(const T& r) {
    ValueRecord out;
    for (auto& f : recordInfo<T>().fields) out.emplace_back(f.name, f.get(&r));
    return out;
  }
  static std::string set(T& r, const Value& v) {
    if (!v.isRecord()) return expectedGot("record", v);
    // Fields the value leaves out keep what they had, and an unknown key is an error. Earlier keys
    // are already stored when a later one fails.
    for (auto& [k, val] : v.record()) {
      const FieldInfo* f = recordInfo<T>().field(k);
      if (!f) return "unknown field \"" + k + "\"";
      std::string err = f->set(&r, val);
      // Each level puts its own place in front, so a bad number deep inside reads like "stats:
      // [1]: hp: expected int, got ...".
      if (!err.empty()) return k + ": " + err;
    }
    return {};
  }
};

template <class T>
bool registerComponent(const char* name, int order) {
  static_assert(std::is_base_of_v<Component, T>);
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = typeid(T);
  info->order = order;
  info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  // dynamic_cast yields the address of the T part before it becomes void*, which the field lambdas
  // rely on. An object of another type gives null.
  info->cast = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
  TypeBuilder<T> b(*info);
  if constexpr (HasReflect<T>) T::reflect(b);
  // False when another type already holds the name; registering T again under the same name gives
  // true.
  return Registry::global().add(std::move(info)) != nullptr;
}

// Reads and writes a component's registered field by name; "" on success.
std::string getField(Component& c, const std::string& field, Value& out);
std::string setField(Component& c, const std::string& field, const Value& v);
// target may be a scene object or a component, and arg may be null when the operation takes none.
std::string callOp(Object& target, const std::string& op, const Value* arg);
// Operations every scene object offers to bindings.
const std::vector<OpInfo>& gameObjectOps();

}  // namespace engine

// Registers a component type under its own name with an execution order.
// The type's `static void reflect(engine::TypeBuilder<T>&)` lists its members.
#define MS_REGISTER(T, ORDER) \
  static const bool ms_registered_##T [[maybe_unused]] = ::engine::registerComponent<T>(#T, ORDER)
