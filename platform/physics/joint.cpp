/*
 * Enters a joint into the physics world on enable and takes it out on disable. Its record may
 * exist without a constraint, so an enabled joint need not be built.
 */
#include "platform/physics/joint.h"

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/world.h"

namespace engine {

bool Joint::isBuilt() const { return record_ && record_->constraint; }

void Joint::onEnable() { engine().service<Physics>().world().addJoint(*this); }

void Joint::onDisable() {
  if (Physics* p = engine().findService<Physics>()) p->world().removeJoint(*this);
}

}  // namespace engine
