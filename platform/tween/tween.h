#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/service.h"
#include "platform/tween/ease.h"

namespace engine {

class Component;
class GameObject;
class TweenManager;

using TweenId = uint64_t;  // 0 is no tween

enum class LoopType { Restart, Yoyo };

// A tween just created, to configure fluently before its first advance:
//   Tween::scale(go, 1, 0.5f).setDelay(5).setEase(Ease::InElastic).onComplete(next);
// Converts to the tween's id. Setters on a finished or killed tween do nothing.
class TweenRef {
 public:
  TweenRef() = default;
  TweenRef(TweenManager* manager, TweenId id) : manager_(manager), id_(id) {}

  // Scaled seconds before the first loop starts.
  TweenRef& setDelay(float seconds);
  TweenRef& setEase(Ease ease);
  TweenRef& setEase(Ease ease, float amplitude, float period);
  // Total plays; -1 plays for ever (and never completes). Each restart begins
  // again from the value captured when the tween first started.
  TweenRef& setLoops(int loops, LoopType type = LoopType::Restart);
  // Fires once, when the delay is over and the start value has been captured.
  TweenRef& onStart(std::function<void()> fn);
  // Fires at the end of every loop.
  TweenRef& onStepComplete(std::function<void()> fn);
  // Fires once, at the end of the last loop; never for endless loops.
  TweenRef& onComplete(std::function<void()> fn);
  // Also ends the tween silently once this object is destroyed: link the tween
  // to the component whose callbacks it carries.
  TweenRef& setLink(const Object* object);

  TweenId id() const { return id_; }
  operator TweenId() const { return id_; }

 private:
  TweenManager* manager_ = nullptr;
  TweenId id_ = 0;
};

// The tweens of one run. They advance after the frame's scheduled calls on scaled
// time, in creation order; a tween created during a frame first advances in the
// next one. A tween whose target (or link) is destroyed ends without a callback.
class TweenManager : public Service {
 public:
  static constexpr ServiceOrder kOrder = ServiceOrder::TweenManager;
  using Getter = std::function<float()>;
  using Setter = std::function<void(float)>;

  explicit TweenManager(Engine& e);
  ~TweenManager() override;

  // Local scale from its value at the start to `to`.
  TweenRef scale(GameObject* go, const Vec3& to, float duration);
  // Local scale oscillating away from its start value by `punch` and back.
  TweenRef punchScale(GameObject* go, const Vec3& punch, float duration, int vibrato = 10, float elasticity = 1);
  TweenRef moveLocal(GameObject* go, const Vec3& to, float duration);
  TweenRef move(GameObject* go, const Vec3& to, float duration);
  // Any float of a live target through its accessors; they are only called while
  // `target` is alive.
  TweenRef value(const Object* target, Getter get, Setter set, float to, float duration);
  // The alpha of a colour that `owner` holds (an image's or a label's colour).
  TweenRef alpha(const Component* owner, Color& color, float to, float duration);

  // Ends every tween of the target where it stands, without callbacks; the count ended.
  int kill(const Object* target);
  bool killId(TweenId id);
  bool isTweening(const Object* target) const;
  bool isActive(TweenId id) const;
  size_t activeCount() const;

  void lateFrame(double scaledDt, double realDt) override;

 private:
  friend class TweenRef;
  struct State;
  TweenRef add(std::unique_ptr<State> s);
  State* find(TweenId id) const;
  void advance(State& s, double dt);

  std::vector<std::unique_ptr<State>> tweens_;
  TweenId nextId_ = 1;
};

// The same operations on the current run's tween manager.
struct Tween {
  static TweenRef scale(GameObject* go, const Vec3& to, float duration);
  static TweenRef scale(GameObject* go, float to, float duration);
  static TweenRef punchScale(GameObject* go, const Vec3& punch, float duration, int vibrato = 10,
                             float elasticity = 1);
  static TweenRef moveLocal(GameObject* go, const Vec3& to, float duration);
  static TweenRef move(GameObject* go, const Vec3& to, float duration);
  static TweenRef value(const Object* target, TweenManager::Getter get, TweenManager::Setter set, float to,
                        float duration);
  static TweenRef alpha(const Component* owner, Color& color, float to, float duration);
  static int kill(const Object* target);
  static bool killId(TweenId id);
  static bool isTweening(const Object* target);
  static bool isActive(TweenId id);
};

}  // namespace engine
