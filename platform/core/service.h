#pragma once

namespace engine {

class Engine;

// Per-run engine subsystems (physics world, input, audio, tweens, ...). The engine
// creates each on first use and calls its frame hooks in creation order.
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

 private:
  Engine& engine_;
};

}  // namespace engine
