#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/contact.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
struct TypeInfo;

// Behaviour attached to a scene object. The engine calls the hooks; a component
// never calls its own lifecycle hooks.
class Component : public Object {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool destroyed() const { return destroyed_; }
  bool started() const { return started_; }

  // The registered type of this component (null for unregistered test types).
  const TypeInfo* typeInfo() const;
  int executionOrder() const;

  // Hooks.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  // The defaults mark the component as having no frame or physics step, so the
  // engine's passes stop visiting it.
  virtual void update();
  virtual void fixedUpdate();
  virtual void onTriggerEnter(const Contact&) {}
  virtual void onTriggerExit(const Contact&) {}
  virtual void onCollisionEnter(const Contact&) {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // Only kept (persistent) objects' components hear this, after every scene load.
  virtual void onSceneLoaded(const std::string& /*sceneName*/, int /*buildIndex*/) {}
  // Every enabled component hears this when a requested scene failed to load and the
  // active scene stays: a screen that put up a loading panel takes it down.
  virtual void onSceneLoadFailed(const std::string& /*sceneName*/) {}

  // Timed sequences: run at once up to the first wait; end when the object is
  // deactivated or destroyed. Returns false (and drops it) on an inactive object.
  bool startSequence(Sequence sequence);
  void stopAllSequences();

  // Scheduled calls on scaled time, ended like sequences.
  void invoke(const std::string& name, double delay, std::function<void()> fn);
  void invokeRepeating(const std::string& name, double delay, double rate, std::function<void()> fn);
  void cancelInvoke();
  void cancelInvoke(const std::string& name);
  bool isInvoking(const std::string& name) const;

 private:
  friend class Engine;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledCalled_ = false;
  bool inRunList_ = false;  // in the engine's list of running components (may be stale)
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
  bool noUpdate_ = false;
  bool noFixedUpdate_ = false;
  uint64_t seq_ = 0;
  mutable const TypeInfo* typeInfo_ = nullptr;
  mutable bool typeLooked_ = false;
};

}  // namespace engine
