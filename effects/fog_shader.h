#pragma once
#include <memory>

#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/gfx/image_effect.h"
#include "platform/gfx/material.h"

// The full-screen fog pass of its camera: the camera renders a depth texture and
// its image goes to the screen through `_mat`, whose fog shader reads "_FogColor"
// (and "_FogDensity", "_FogStart") with that depth.
class FogShader : public engine::ImageEffect {
 public:
  std::shared_ptr<engine::Material> _mat;
  engine::Color _fogColor;

  std::shared_ptr<engine::Material> effectMaterial() const override { return _mat; }
  void start() override;
  void update() override;

  static void reflect(engine::TypeBuilder<FogShader>& r) {
    r.field("_mat", &FogShader::_mat).field("_fogColor", &FogShader::_fogColor);
  }
};
