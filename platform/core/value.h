#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Object;
struct Value;
using ValueList = std::vector<Value>;
using ValueRecord = std::vector<std::pair<std::string, Value>>;

// The reflection's common currency: what fields read as and are written from,
// by scene files, QA scripts and UI bindings alike. References are live objects.
struct Value {
  std::variant<std::monostate, bool, int64_t, double, std::string, Object*, ValueList, ValueRecord> v;

  Value() = default;
  Value(bool b) : v(b) {}
  Value(int i) : v(static_cast<int64_t>(i)) {}
  Value(int64_t i) : v(i) {}
  Value(float f) : v(static_cast<double>(f)) {}
  Value(double d) : v(d) {}
  Value(const char* s) : v(std::string(s)) {}
  Value(std::string s) : v(std::move(s)) {}
  Value(Object* o) : v(o) {}
  Value(ValueList l) : v(std::move(l)) {}
  Value(ValueRecord r) : v(std::move(r)) {}

  bool isNull() const { return std::holds_alternative<std::monostate>(v); }
  bool isBool() const { return std::holds_alternative<bool>(v); }
  bool isInt() const { return std::holds_alternative<int64_t>(v); }
  bool isDouble() const { return std::holds_alternative<double>(v); }
  bool isNumber() const { return isInt() || isDouble(); }
  bool isString() const { return std::holds_alternative<std::string>(v); }
  bool isObject() const { return std::holds_alternative<Object*>(v); }
  bool isList() const { return std::holds_alternative<ValueList>(v); }
  bool isRecord() const { return std::holds_alternative<ValueRecord>(v); }

  bool asBool() const { return isBool() ? std::get<bool>(v) : (isNumber() && asDouble() != 0); }
  int64_t asInt() const {
    if (isInt()) return std::get<int64_t>(v);
    if (isDouble()) return static_cast<int64_t>(std::get<double>(v));
    if (isBool()) return std::get<bool>(v) ? 1 : 0;
    return 0;
  }
  double asDouble() const {
    if (isDouble()) return std::get<double>(v);
    if (isInt()) return static_cast<double>(std::get<int64_t>(v));
    if (isBool()) return std::get<bool>(v) ? 1 : 0;
    return 0;
  }
  const std::string& asString() const;
  Object* asObject() const { return isObject() ? std::get<Object*>(v) : nullptr; }
  const ValueList& list() const;
  const ValueRecord& record() const;
  ValueList& list();
  ValueRecord& record();

  // Record member by name, or null when absent.
  const Value* member(const std::string& name) const;
  Value* member(const std::string& name);

  // Short human-readable form for messages ("none", "3", "\"abc\"", "/Root/Child").
  std::string describe() const;
  // Which variant it holds, for messages.
  const char* kindName() const;
};

}  // namespace engine
