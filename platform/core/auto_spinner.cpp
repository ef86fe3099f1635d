/*
 * Multiplies per-second rates by the scaled frame time, so a time scale of zero stops the motion.
 */
#include "platform/core/auto_spinner.h"

#include "platform/core/engine.h"
#include "platform/core/transform.h"

namespace engine {

MS_REGISTER(AutoSpinner, 0);

void AutoSpinner::update() {
  const float dt = static_cast<float>(engine().time().deltaTime);
  transform().translate(moveUnitsPerSecond * dt, worldSpace);
  transform().rotate(rotateDegreesPerSecond * dt, worldSpace);
}

}  // namespace engine
