#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/gfx/material.h"
#include "platform/gfx/mesh.h"
#include "platform/ui/image.h"

class gameManager;

// The compact description of one level, from which its objects are built.
struct LevelDescription {
  float Length = 150;                // metres of track
  int Checkpoints = 2;
  float Bend = 0;                    // how far the track sways sideways, metres
  int Ramps = 0;                     // kickers spread along the track
  float Time = 0;                    // seconds on the level timer; 0: no timer
  std::vector<std::string> Tasks;    // objective tasks, in order; empty: no tasks
  std::string Story;                 // the objective text typed at the start

  static void reflect(engine::TypeBuilder<LevelDescription>& r) {
    r.field("Length", &LevelDescription::Length)
        .field("Checkpoints", &LevelDescription::Checkpoints)
        .field("Bend", &LevelDescription::Bend)
        .field("Ramps", &LevelDescription::Ramps)
        .field("Time", &LevelDescription::Time)
        .field("Tasks", &LevelDescription::Tasks)
        .field("Story", &LevelDescription::Story);
  }
};

// Builds one mode's levels when the scene loads, from a list of descriptions: under
// LevelContainer one inactive level per description (track on the track layer over
// a ground plane, checkpoints, start and finish markers, the finish trigger and
// camera, and the tasks of a task level), under PositionContainer its spawn marker. When this is
// the mode the player chose, it also fills the controller's level data and texts.
// It wakes before the controller so everything exists before the level set-up.
class LevelBuilder : public engine::Component {
 public:
  int Mode = 0;
  float Height = 0;        // of the track's surface above the ground
  float SpawnLift = 0.6f;  // of the spawn and respawn points above the surface
  engine::Handle<engine::GameObject> LevelContainer;
  engine::Handle<engine::GameObject> PositionContainer;
  engine::Handle<gameManager> Controller;
  engine::Handle<engine::Image> Fader;
  std::shared_ptr<engine::Material> TrackMaterial;
  std::shared_ptr<engine::Material> CheckpointMaterial;
  std::shared_ptr<engine::Material> StartMaterial;
  std::shared_ptr<engine::Material> FinishMaterial;
  std::shared_ptr<engine::Material> GroundMaterial;
  std::vector<LevelDescription> Levels;

  static constexpr float kTrackWidth = 6;
  static constexpr float kSegmentLength = 10;
  static constexpr float kFirstCheckpoint = 10;  // passed at once after the spawn
  static constexpr float kFinishBeforeEnd = 10;
  static constexpr float kGroundMargin = 100;  // of ground around the track, metres

  void awake() override;

  // A point on the centre line of a level's surface, metres along it, and its heading.
  engine::Vec3 PointAt(const LevelDescription& level, float along) const;
  float HeadingAt(const LevelDescription& level, float along) const;
  // Metres along the track of each checkpoint.
  static std::vector<float> CheckpointPlaces(const LevelDescription& level);

  static void reflect(engine::TypeBuilder<LevelBuilder>& r) {
    r.field("Mode", &LevelBuilder::Mode)
        .field("Height", &LevelBuilder::Height)
        .field("SpawnLift", &LevelBuilder::SpawnLift)
        .field("LevelContainer", &LevelBuilder::LevelContainer)
        .field("PositionContainer", &LevelBuilder::PositionContainer)
        .field("Controller", &LevelBuilder::Controller)
        .field("Fader", &LevelBuilder::Fader)
        .field("TrackMaterial", &LevelBuilder::TrackMaterial)
        .field("CheckpointMaterial", &LevelBuilder::CheckpointMaterial)
        .field("StartMaterial", &LevelBuilder::StartMaterial)
        .field("FinishMaterial", &LevelBuilder::FinishMaterial)
        .field("GroundMaterial", &LevelBuilder::GroundMaterial)
        .field("Levels", &LevelBuilder::Levels);
  }

 private:
  struct Built {
    engine::GameObject* level = nullptr;
    engine::GameObject* position = nullptr;
    engine::GameObject* checkpoints = nullptr;
    engine::GameObject* start = nullptr;
    engine::GameObject* finish = nullptr;
    engine::GameObject* finishCam = nullptr;
  };

  Built BuildLevel(size_t index, const LevelDescription& level);
  void BuildTrack(engine::GameObject& parent, const LevelDescription& level);
  void BuildGround(engine::GameObject& parent, const LevelDescription& level);
  engine::GameObject* BuildCheckpoints(engine::GameObject& parent, const LevelDescription& level);
  void BuildTasks(engine::GameObject& parent, const LevelDescription& level);
  void FillController(const std::vector<Built>& built);

  // A detached object at a place on the track, facing along it.
  std::unique_ptr<engine::GameObject> OnTrack(const std::string& name, const LevelDescription& level, float along,
                                              float lift) const;
  void AddBox(engine::GameObject& go, const std::shared_ptr<engine::Material>& material, bool solid);
  void AddGate(engine::GameObject& go, const std::shared_ptr<engine::Material>& material, float width);
  void AddTrigger(engine::GameObject& go, const engine::Vec3& size, const engine::Vec3& center);

  std::shared_ptr<engine::Mesh> box_;
};
