#pragma once
#include <cstdint>

#include "effects/effect_types.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/gfx/mesh_renderer.h"
#include "platform/gfx/skinned_mesh_renderer.h"

// Pulses one material's emission colour between black and white, sampled once a
// second of game time.
class Emission : public engine::Component {
 public:
  MeshType meshType = MeshType::skinMesh;
  int32_t MaterialNum = 0;

  void start() override;

  static void reflect(engine::TypeBuilder<Emission>& r) {
    r.field("meshType", &Emission::meshType).field("MaterialNum", &Emission::MaterialNum);
  }

 private:
  void OnMeshEmission();
  void OnSkinEmission();
  void Pulse(engine::Renderer* renderer);

  engine::Handle<engine::MeshRenderer> mesh;
  engine::Handle<engine::SkinnedMeshRenderer> ThisMesh;
};
