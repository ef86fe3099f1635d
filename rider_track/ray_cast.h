#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/gfx/particle_system.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/vehicle/bike_controller.h"
#include "platform/vehicle/rider.h"

// The rider tracker on the player's bike: the level's checkpoints one at a time,
// crash detection by a ray along the bike's down axis, three hearts with respawn
// at the last checkpoint, the reset button and the finish.
class RayCast : public engine::Component {
 public:
  float Range = 2;
  engine::Handle<engine::Button> ResetBtn;
  engine::Handle<engine::ParticleSystem> Fx;
  engine::Handle<engine::GameObject> Fire;
  engine::Handle<engine::GameObject> StartPoint;
  engine::Handle<engine::GameObject> FinalPoint;
  engine::Handle<engine::GameObject> Cp_Container;
  std::vector<engine::Handle<engine::GameObject>> Cp;
  int CP_Num = 0;
  engine::Handle<engine::GameObject> LastCP;
  engine::Handle<engine::BikeController> Control;
  engine::Handle<engine::Rider> bikeAnimation;
  float ResetTimer = 0;
  bool resetRequest = false;
  bool RaceStarted = false;
  static inline engine::Handle<RayCast> instance;
  bool once = false;
  int HealthCounter = 3;
  std::vector<engine::Handle<engine::Image>> Hearts;

  // Every ridable surface is on this layer; a ray hit on any other counts as off the track.
  static constexpr int kTrackLayer = 8;

  void start() override;
  void fixedUpdate() override;
  void onTriggerEnter(const engine::Contact& contact) override;

  void HealthReset();
  void ResetOnLastCP();

  static void reflect(engine::TypeBuilder<RayCast>& r) {
    r.field("Range", &RayCast::Range)
        .field("ResetBtn", &RayCast::ResetBtn)
        .field("Fx", &RayCast::Fx)
        .field("Fire", &RayCast::Fire)
        .field("StartPoint", &RayCast::StartPoint)
        .field("FinalPoint", &RayCast::FinalPoint)
        .field("Cp_Container", &RayCast::Cp_Container)
        .field("Cp", &RayCast::Cp)
        .field("CP_Num", &RayCast::CP_Num)
        .field("LastCP", &RayCast::LastCP)
        .field("Control", &RayCast::Control)
        .field("bikeAnimation", &RayCast::bikeAnimation)
        .field("ResetTimer", &RayCast::ResetTimer)
        .field("resetRequest", &RayCast::resetRequest)
        .field("RaceStarted", &RayCast::RaceStarted)
        .field("once", &RayCast::once)
        .field("HealthCounter", &RayCast::HealthCounter)
        .field("Hearts", &RayCast::Hearts)
        .op("HealthReset", &RayCast::HealthReset)
        .op("ResetOnLastCP", &RayCast::ResetOnLastCP);
  }

 private:
  engine::Sequence ResetCheck();
  engine::Sequence WaitForResetBool(float time);

  void Crash();
  // Back to the checkpoint passed last, or to the level's spawn marker before the first.
  void PlaceAtLastCheckpoint();
  void SetActive(const engine::Handle<engine::GameObject>& go, bool on);
  void SetHud(bool on);
};
