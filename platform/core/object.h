#pragma once
#include <memory>
#include <type_traits>

namespace engine {

class Object;

// Shared between an object and every handle to it; cleared the moment the
// object is destroyed, so handles read absent from then on.
struct Life {
  Object* target = nullptr;
};

// Common base of scene objects and components: anything a handle can refer to.
class Object {
 public:
  Object() : life_(std::make_shared<Life>(Life{this})) {}
  Object(const Object&) : life_(std::make_shared<Life>(Life{this})) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { life_->target = nullptr; }

  bool alive() const { return life_->target != nullptr; }
  const std::shared_ptr<Life>& life() const { return life_; }

 private:
  friend class Engine;
  void markDead() { life_->target = nullptr; }

  std::shared_ptr<Life> life_;
};

// A non-owning reference that reads absent (null) once its target is destroyed.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) : life_(target ? target->life() : nullptr), ptr_(target) {}
  // To an interface (not itself an object) that an object implements: it reads
  // absent with that object.
  template <class U>
    requires(!std::is_base_of_v<Object, T> && std::is_base_of_v<Object, U> && std::is_convertible_v<U*, T*>)
  Handle(U* target) : life_(target ? target->life() : nullptr), ptr_(target) {}

  T* get() const { return life_ && life_->target ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool present() const { return get() != nullptr; }
  void reset() { life_.reset(); ptr_ = nullptr; }

  // Same target (or both absent).
  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

 private:
  std::shared_ptr<Life> life_;
  T* ptr_ = nullptr;
};

}  // namespace engine
