#pragma once

namespace engine {

class Engine;

// The one order in which the services run each of their frame hooks, on every face
// and whichever was asked for first: input is sampled before the pointer is routed
// from it, and the ads SDK delivers its events after both, so a callback sees this
// frame's input. Tweens move before particles and sound follow them.
enum class ServiceOrder {
  Input,
  PointerRouter,
  AdsSdk,
  Physics,
  Navigation,
  TweenManager,
  ParticleClock,
  Audio,
  Application,
  RenderSettings,
};

// Per-run engine subsystems (physics world, input, audio, tweens, ...). The engine
// creates each on first use; each names its place in ServiceOrder as kOrder.
class Service {
 public:
  explicit Service(Engine& e) : engine_(e) {}
  virtual ~Service() = default;
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  virtual void beginFrame() {}                 // input sampling
  virtual void physicsStep(double /*dt*/) {}   // after the components' physics hooks
  virtual void lateFrame(double /*scaledDt*/, double /*realDt*/) {}  // tweens
  virtual void endFrame() {}                   // after destroys and scene changes
  virtual void sceneUnloading() {}             // before the active scene's objects go

  Engine& engine() const { return engine_; }
  ServiceOrder order() const { return order_; }

 private:
  friend class Engine;
  Engine& engine_;
  ServiceOrder order_ = ServiceOrder::Input;
};

}  // namespace engine
