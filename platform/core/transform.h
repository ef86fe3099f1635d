#pragma once
#include <cstdint>

#include "platform/core/math.h"

namespace engine {

class GameObject;
class Transform;

// Told when a watched transform's world pose goes stale (it, an ancestor or its
// parent changed). Told once: the next change is told only after the pose was read
// again. It must not read poses while told, as the subtree is being marked.
class PoseWatcher {
 public:
  virtual void poseStale(Transform& t) = 0;

 protected:
  ~PoseWatcher() = default;
};

// Position, rotation and scale of a scene object relative to its parent. The
// world pose is cached: a change to this transform or to any ancestor (or a new
// parent) marks it and its subtree stale, and the next read recomputes it from the
// parent's cached pose with the same arithmetic as an uncached walk would.
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    changed();
  }
  void setLocalRotation(const Quat& q) {
    localRotation_ = q.normalized();
    changed();
  }
  void setLocalScale(const Vec3& s) {
    localScale_ = s;
    changed();
  }
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(const Vec3& deg) {
    localRotation_ = Quat::euler(deg);
    changed();
  }

  Vec3 position() const { return world().position; }
  Quat rotation() const { return world().rotation; }
  Vec3 lossyScale() const { return world().scale; }
  // Grows every time the world pose is recomputed after a change here or above:
  // equal numbers mean the pose has not changed in between.
  uint64_t worldVersion() const { return world().version; }
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  void setEulerAngles(const Vec3& deg) { setRotation(Quat::euler(deg)); }
  void setPositionAndRotation(const Vec3& p, const Quat& q) { setPosition(p); setRotation(q); }

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 right() const { return rotation() * Vec3::right(); }

  void lookAt(const Vec3& target, const Vec3& worldUp = Vec3::up());
  void translate(const Vec3& delta, bool world = false);
  void rotate(const Vec3& eulerDeg, bool world = false);

  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;
  Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 inverseTransformDirection(const Vec3& world) const { return rotation().inverse() * world; }

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;

  // The world pose of this transform and its subtree must be derived again (a
  // new parent, say). Local setters call it themselves.
  void changed();

  // One watcher at a time (null: none).
  void setWatcher(PoseWatcher* w) { watcher_ = w; }
  PoseWatcher* watcher() const { return watcher_; }

 private:
  struct WorldPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::one();
    uint64_t version = 0;
    bool stale = true;
  };
  const WorldPose& world() const {
    if (world_.stale) recompute();
    return world_;
  }
  void recompute() const;

  GameObject* owner_;
  mutable WorldPose world_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::one();
  PoseWatcher* watcher_ = nullptr;
};

}  // namespace engine
