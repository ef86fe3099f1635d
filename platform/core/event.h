#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/value.h"

namespace engine {

// One scene-configured call: an operation on a component (or object) with at most
// one argument, or with the control's own value when `passValue` is set.
struct Binding {
  Handle<Object> target;
  std::string op;
  Value arg;
  bool hasArg = false;
  bool passValue = false;
};

// A UI event: scene bindings first, then listeners added from code.
class Event {
 public:
  std::vector<Binding> bindings;

  void addListener(std::function<void(const Value&)> fn) { listeners_.push_back(std::move(fn)); }
  void addListener(std::function<void()> fn) {
    listeners_.push_back([f = std::move(fn)](const Value&) { f(); });
  }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  void invoke(const Value& controlValue = Value()) const;

 private:
  std::vector<std::function<void(const Value&)>> listeners_;
};

template <>
struct Codec<Event> {
  static std::string typeName() { return "event"; }
  static Value get(const Event& e);
  static std::string set(Event& e, const Value& v);
};

}  // namespace engine
