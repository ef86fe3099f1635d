/*
 * Derives world poses from local values and turns world-space requests back into local ones. Local
 * values are the source of truth; the world pose is a cache that changed() marks stale down the
 * tree and recompute() refills on the next read. The setters here end in a local value plus
 * changed(), so the cache cannot outlive the values it came from.
 */
#include "platform/core/transform.h"

#include "platform/core/game_object.h"

namespace engine {

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

void Transform::changed() {
  // A stale transform has a stale subtree already (a pose is only derived once
  // its parent's is fresh), so the walk stops there.
  if (world_.stale) return;
  world_.stale = true;
  if (watcher_) watcher_->poseStale(*this);
  for (auto& child : owner_->children()) child->transform().changed();
}

void Transform::recompute() const {
  if (const Transform* p = parent()) {
    // Refreshes the parent first if it is stale, so one read can recompute the chain up to the
    // nearest fresh ancestor.
    const WorldPose& up = p->world();
    world_.position = up.position + up.rotation * scale(up.scale, localPosition_);
    world_.rotation = (up.rotation * localRotation_).normalized();
    world_.scale = scale(up.scale, localScale_);
  } else {
    world_.position = localPosition_;
    world_.rotation = localRotation_;
    world_.scale = localScale_;
  }
  ++world_.version;
  world_.stale = false;
}

Vec3 Transform::transformPoint(const Vec3& local) const {
  return position() + rotation() * scale(lossyScale(), local);
}

// Undoes transformPoint in reverse order: position, rotation, then scale. An axis scaled to almost
// zero is divided by 1, which avoids infinities but cannot recover the lost coordinate.
Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  Vec3 d = rotation().inverse() * (world - position());
  Vec3 s = lossyScale();
  auto safe = [](float v) { return std::fabs(v) > 1e-12f ? v : 1.0f; };
  return {d.x / safe(s.x), d.y / safe(s.y), d.z / safe(s.z)};
}

void Transform::setPosition(const Vec3& p) {
  const Transform* par = parent();
  setLocalPosition(par ? par->inverseTransformPoint(p) : p);
}

void Transform::setRotation(const Quat& q) {
  const Transform* par = parent();
  // World rotation is parent * local, so local is the parent's inverse * world.
  localRotation_ = (par ? par->rotation().inverse() * q : q).normalized();
  changed();
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 dir = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
  if (dir.sqrLength() < 1e-12f) return;
  setRotation(Quat::lookRotation(dir, worldUp));
}

void Transform::translate(const Vec3& delta, bool world) {
  // A local delta is turned by the rotation but not scaled.
  setPosition(position() + (world ? delta : rotation() * delta));
}

void Transform::rotate(const Vec3& eulerDeg, bool world) {
  Quat r = Quat::euler(eulerDeg);
  // Multiplying on the left turns about world axes, on the right about the object's own.
  if (world) setRotation(r * rotation());
  else setLocalRotation(localRotation_ * r);
}

}  // namespace engine
