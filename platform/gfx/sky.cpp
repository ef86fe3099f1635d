/*
 * Copies a sky's look into the shared RenderSettings on enable, so the sky enabled last overwrites
 * the ones before it.
 */
#include "platform/gfx/sky.h"

#include "platform/core/engine.h"
#include "platform/gfx/render_settings.h"

namespace engine {

MS_REGISTER(Sky, 0);

void Sky::onEnable() {
  auto& settings = engine().service<RenderSettings>();
  settings.skyTopColor = topColor;
  settings.skyBottomColor = bottomColor;
  settings.ambientColor = ambientColor;
  settings.ambientIntensity = ambientIntensity;
}

}  // namespace engine
