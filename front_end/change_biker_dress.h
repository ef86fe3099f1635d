#pragma once
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/gfx/material.h"
#include "platform/gfx/texture.h"

// Gameplay scene: the rider's dress and helmet textures of the chosen bike, put
// on the scene's shared materials when it starts.
class ChangeBikerDress : public engine::Component {
 public:
  std::vector<std::shared_ptr<engine::Texture>> allDress;
  std::vector<std::shared_ptr<engine::Texture>> allHelmet;
  std::shared_ptr<engine::Material> bike;
  std::shared_ptr<engine::Material> helmet;
  int CurrentDress = 0;

  void start() override;

  static void reflect(engine::TypeBuilder<ChangeBikerDress>& r) {
    r.field("allDress", &ChangeBikerDress::allDress)
        .field("allHelmet", &ChangeBikerDress::allHelmet)
        .field("bike", &ChangeBikerDress::bike)
        .field("helmet", &ChangeBikerDress::helmet)
        .field("CurrentDress", &ChangeBikerDress::CurrentDress);
  }
};
