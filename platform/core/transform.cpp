#include "platform/core/transform.h"

#include "platform/core/game_object.h"

namespace engine {

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->transformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? (p->rotation() * localRotation_).normalized() : localRotation_;
}

Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? scale(p->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::transformPoint(const Vec3& local) const {
  return position() + rotation() * scale(lossyScale(), local);
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  Vec3 d = rotation().inverse() * (world - position());
  Vec3 s = lossyScale();
  auto safe = [](float v) { return std::fabs(v) > 1e-12f ? v : 1.0f; };
  return {d.x / safe(s.x), d.y / safe(s.y), d.z / safe(s.z)};
}

void Transform::setPosition(const Vec3& p) {
  const Transform* par = parent();
  localPosition_ = par ? par->inverseTransformPoint(p) : p;
}

void Transform::setRotation(const Quat& q) {
  const Transform* par = parent();
  localRotation_ = (par ? par->rotation().inverse() * q : q).normalized();
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 dir = target - position();
  if (dir.sqrLength() < 1e-12f) return;
  setRotation(Quat::lookRotation(dir, worldUp));
}

void Transform::translate(const Vec3& delta, bool world) {
  setPosition(position() + (world ? delta : rotation() * delta));
}

void Transform::rotate(const Vec3& eulerDeg, bool world) {
  Quat r = Quat::euler(eulerDeg);
  if (world) setRotation(r * rotation());
  else localRotation_ = (localRotation_ * r).normalized();
}

}  // namespace engine
