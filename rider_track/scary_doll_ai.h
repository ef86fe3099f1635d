#pragma once
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/nav/nav_mesh_agent.h"

// A haunted doll: idle until the player rides into its volume, then it screams and
// walks over the navigation mesh to where the main camera was, and vanishes there.
class ScaryDollAI : public engine::Component {
 public:
  engine::Handle<engine::NavMeshAgent> Agent;
  engine::Handle<engine::GameObject> Player;
  engine::Handle<engine::Animator> AnimObj;
  engine::Handle<engine::AudioSource> ScaryScrem;
  bool HasTarget = false;

  void SetTarget(engine::Transform& target);

  void start() override;
  void fixedUpdate() override;
  void onTriggerEnter(const engine::Contact& contact) override;

  static void reflect(engine::TypeBuilder<ScaryDollAI>& r) {
    r.field("Agent", &ScaryDollAI::Agent)
        .field("Player", &ScaryDollAI::Player)
        .field("AnimObj", &ScaryDollAI::AnimObj)
        .field("ScaryScrem", &ScaryDollAI::ScaryScrem)
        .field("HasTarget", &ScaryDollAI::HasTarget);
  }
};
