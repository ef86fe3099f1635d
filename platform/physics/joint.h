#pragma once
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/physics/rigidbody.h"

namespace engine {

namespace physics_detail {
struct JointRecord;
class World;
}  // namespace physics_detail

// Ties the rigid body on its object to `connectedBody` (or to its place in the
// world when there is none) at `anchor`, in the object's local space. The joint
// takes the bodies' poses when it is made as its rest pose; changing a field
// remakes it from the poses of that moment.
class Joint : public Component {
 public:
  Handle<Rigidbody> connectedBody;
  Vec3 anchor;
  Vec3 axis = Vec3::right();  // local
  bool enableCollision = false;

  // Made in the world: both bodies are there.
  bool isBuilt() const;

  void onEnable() override;
  void onDisable() override;

 protected:
  template <class T>
  static void reflectJoint(TypeBuilder<T>& r) {
    r.field("connectedBody", static_cast<Handle<Rigidbody> T::*>(&Joint::connectedBody))
        .field("anchor", static_cast<Vec3 T::*>(&Joint::anchor))
        .field("axis", static_cast<Vec3 T::*>(&Joint::axis))
        .field("enableCollision", static_cast<bool T::*>(&Joint::enableCollision));
  }

 private:
  friend class physics_detail::World;
  physics_detail::JointRecord* record_ = nullptr;
};

}  // namespace engine
