/*
 * Declares the fade's settings and its running state, which share one reflected component. Start
 * fills the renderer lists, and update then carries Offset into the colour they receive.
 */
#pragma once
#include <memory>
#include <vector>

#include "effects/effect_types.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/gfx/material.h"
#include "platform/gfx/mesh_renderer.h"
#include "platform/gfx/skinned_mesh_renderer.h"

// Further renderers whose every material a fade reaches.
struct CustomMeshes {
  engine::Handle<engine::MeshRenderer> CustomMesh;
  // Filled from CustomMesh at start and on each fade, so preset entries are replaced when that
  // renderer exists.
  std::vector<std::shared_ptr<engine::Material>> CustomMeshMaterials;

  static void reflect(engine::TypeBuilder<CustomMeshes>& r) {
    r.field("CustomMesh", &CustomMeshes::CustomMesh).field("CustomMeshMaterials", &CustomMeshes::CustomMeshMaterials);
  }
};

// Fades a model's children in or out over 5 seconds of game time through their own
// materials' colour.
class SetAlpha : public engine::Component {
 public:
  FadeType fadeType = FadeType::FadeIn;
  // Decides which of the two renderer lists start rebuilds and the fade tints; the other is left
  // as it is.
  SkinType skinType = SkinType::MeshRenderer;
  ExtraMeshes extraMeshes = ExtraMeshes::NotUseable;
  std::vector<engine::Handle<engine::SkinnedMeshRenderer>> SkinMeshColor;
  std::vector<engine::Handle<engine::MeshRenderer>> MeshRendererColor;
  std::vector<CustomMeshes> customMeshes;
  // Red, green and blue reach the materials as set here; alpha is overwritten from Offset every
  // update.
  engine::Color Color_RunTime;
  // The current opacity. A fade-out counts down from this value, so from the default 0 it stays at
  // 0.
  float Offset = 0;

  void start() override;
  void update() override;

  static void reflect(engine::TypeBuilder<SetAlpha>& r) {
    r.field("fadeType", &SetAlpha::fadeType)
        .field("skinType", &SetAlpha::skinType)
        .field("extraMeshes", &SetAlpha::extraMeshes)
        .field("SkinMeshColor", &SetAlpha::SkinMeshColor)
        .field("MeshRendererColor", &SetAlpha::MeshRendererColor)
        .field("customMeshes", &SetAlpha::customMeshes)
        .field("Color_RunTime", &SetAlpha::Color_RunTime)
        .field("Offset", &SetAlpha::Offset);
  }

 private:
  void initializeSkinMesheRenderer();
  void initializeMesheRenderer();
  void initializeExtraMesheRenderer();
  void fadeInOut();
};
