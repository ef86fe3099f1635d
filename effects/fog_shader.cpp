#include "effects/fog_shader.h"

#include "platform/core/game_object.h"
#include "platform/gfx/camera.h"

MS_REGISTER(FogShader, 0);

void FogShader::start() {
  if (auto* camera = gameObject()->getComponent<engine::Camera>()) camera->depthTexture = true;
}

void FogShader::update() {
  if (_mat) _mat->setColor("_FogColor", _fogColor);
}
