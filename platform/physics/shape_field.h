#pragma once
#include <string>
#include <utility>

#include "platform/core/reflect.h"

namespace engine {

class Collider;

namespace physics_detail {
void shapeWritten(Collider& c);
}  // namespace physics_detail

// A collider field the built shape depends on. It reads like its value; every
// write (in code, from a scene file or a QA script, or copied by instantiate)
// tells the physics world, which otherwise never looks at the collider again
// while its object keeps its pose.
template <class T>
class ShapeField {
 public:
  ShapeField(Collider* owner, T value) : owner_(owner), value_(std::move(value)) {}
  ShapeField(const ShapeField&) = delete;
  ShapeField& operator=(const ShapeField& o) { return *this = o.value_; }
  ShapeField& operator=(T v) {
    value_ = std::move(v);
    physics_detail::shapeWritten(*owner_);
    return *this;
  }

  operator const T&() const { return value_; }
  const T& get() const { return value_; }
  const T* operator->() const { return &value_; }

 private:
  Collider* owner_;
  T value_;
};

template <class T>
struct Codec<ShapeField<T>> {
  static std::string typeName() { return Codec<T>::typeName(); }
  static Value get(const ShapeField<T>& f) { return Codec<T>::get(f.get()); }
  static std::string set(ShapeField<T>& f, const Value& v) {
    T value = f.get();
    std::string err = Codec<T>::set(value, v);
    if (err.empty()) f = std::move(value);
    return err;
  }
};

}  // namespace engine
