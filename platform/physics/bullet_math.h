#pragma once
// Conversions between the engine's math types and Bullet's (both single precision).
#include <btBulletDynamicsCommon.h>

#include "platform/core/math.h"

namespace engine::physics_detail {

struct Entry;

inline btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat quat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

inline Entry* entryOf(const btCollisionObject* o) { return o ? static_cast<Entry*>(o->getUserPointer()) : nullptr; }

}  // namespace engine::physics_detail
