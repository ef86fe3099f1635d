#pragma once
#include <memory>
#include <string>

#include "level_play/level_builder.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/game_object.h"
#include "platform/gfx/material.h"
#include "platform/gfx/mesh.h"

// The people, props and hazards around a level's track, built from the places its
// layout lists: marshals whose heads follow the rider, a flag-waver at the start
// holding the flag with both hands, camera cranes that track the rider's face,
// spinning and bobbing props, hinged banners over the road, drones flying over it
// and, in the rain, haunted dolls and scare volumes.
class LevelCast {
 public:
  LevelCast(std::shared_ptr<engine::AudioClip> scream, std::shared_ptr<engine::AudioClip> whisper);

  // Everything of one level under `parent`. The rain's scares and dolls go into a
  // hidden group, returned (null when the level has none), for the rain to show.
  engine::GameObject* Build(engine::GameObject& parent, const TrackLayout& layout);

  // Sizes the rider's camera and the scare volumes work with.
  static constexpr float kDroneClearance = 4.5f;  // of a drone's lowest flight above the road
  static constexpr float kBannerClearance = 4;   // of a banner's lowest link above the road
  static constexpr float kAside = TrackLayout::kTrackWidth / 2 + 3;  // of the people from the centre line

 private:
  struct Person {
    engine::GameObject* root;
    engine::GameObject* head;
    engine::GameObject* shoulder[2];  // left, right
    engine::GameObject* elbow[2];
    engine::GameObject* hand[2];
    engine::Animator* animator;
  };

  engine::GameObject* Place(engine::GameObject& parent, const std::string& name, const TrackLayout& layout,
                            float along, float side, float lift, bool faceRoad) const;
  engine::GameObject* Shape(engine::GameObject& parent, const std::string& name,
                            const std::shared_ptr<engine::Mesh>& mesh, const std::shared_ptr<engine::Material>& material,
                            const engine::Vec3& at, const engine::Vec3& size) const;
  Person MakePerson(engine::GameObject& root, const std::shared_ptr<engine::Material>& clothes) const;

  void Marshal(engine::GameObject& parent, const TrackLayout& layout, float along, size_t k, bool floating);
  void FlagWaver(engine::GameObject& parent, const TrackLayout& layout, bool floating);
  void Crane(engine::GameObject& parent, const TrackLayout& layout, float along, size_t k);
  void Prop(engine::GameObject& parent, const TrackLayout& layout, float along, size_t k);
  void Banner(engine::GameObject& parent, const TrackLayout& layout, float along, size_t k);
  void Drone(engine::GameObject& parent, const TrackLayout& layout, float along, size_t k);
  void Doll(engine::GameObject& parent, const TrackLayout& layout, float along, size_t k);
  void Scare(engine::GameObject& parent, const TrackLayout& layout, float along, size_t k);
  void SlowSign(engine::GameObject& parent, const TrackLayout& layout, const SpeedZone& zone, size_t k);

  std::shared_ptr<engine::Mesh> box_, sphere_, cylinder_;
  std::shared_ptr<engine::Material> skin_, vest_, crowd_[3], flag_, metal_, drone_, light_, doll_, eyes_, ghost_,
      balloon_, sign_, stage_;
  std::shared_ptr<engine::AudioClip> scream_, whisper_;
};
