#include "effects/fog_shader.h"

#include "platform/core/game_object.h"
#include "platform/core/engine.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/render_settings.h"

MS_REGISTER(FogShader, 0);

void FogShader::start() {
  if (auto* camera = gameObject()->getComponent<engine::Camera>()) camera->depthTexture = true;
  // The pass lays the fog over the whole image: the per-surface haze would lay it twice.
  engine().service<engine::RenderSettings>().fog = false;
}

void FogShader::update() {
  if (_mat) _mat->setColor("_FogColor", _fogColor);
}
