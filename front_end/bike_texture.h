#pragma once
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/gfx/material.h"
#include "platform/gfx/mesh_renderer.h"

// The wheels', body's and mudguards' look of one bike index; only the main
// textures of these materials are used.
struct bikeMaterials {
  std::shared_ptr<engine::Material> WheelMat;
  std::shared_ptr<engine::Material> BodyMat;
  std::shared_ptr<engine::Material> MudguardMat;

  static void reflect(engine::TypeBuilder<bikeMaterials>& r) {
    r.field("WheelMat", &bikeMaterials::WheelMat)
        .field("BodyMat", &bikeMaterials::BodyMat)
        .field("MudguardMat", &bikeMaterials::MudguardMat);
  }
};

// Gameplay scene: textures the bike's wheels, body and mudguard renderers, on
// their own material copies, by the chosen bike when it starts.
class BikeTexture : public engine::Component {
 public:
  engine::Handle<engine::MeshRenderer> BikeWheelF;
  engine::Handle<engine::MeshRenderer> BikeWheelR;
  engine::Handle<engine::MeshRenderer> BikeBody;
  engine::Handle<engine::MeshRenderer> BikeMudgaurd;
  std::vector<bikeMaterials> BikeData;
  int BikeIndex = 0;

  void start() override;

  static void reflect(engine::TypeBuilder<BikeTexture>& r) {
    r.field("BikeWheelF", &BikeTexture::BikeWheelF)
        .field("BikeWheelR", &BikeTexture::BikeWheelR)
        .field("BikeBody", &BikeTexture::BikeBody)
        .field("BikeMudgaurd", &BikeTexture::BikeMudgaurd)
        .field("BikeData", &BikeTexture::BikeData)
        .field("BikeIndex", &BikeTexture::BikeIndex);
  }
};
