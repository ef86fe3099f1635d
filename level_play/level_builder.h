#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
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
  float Length = 150;                // metres of track; the finish is near its end, a run-out follows
  int Checkpoints = 2;
  float Bend = 0;                    // how far the track swings sideways, metres (see LevelBuilder)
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

// One solid part of a level's track over the stretch [From, To] metres along it.
// Roads and kickers are ridden (the track layer); a block is an obstacle off it.
struct TrackPiece {
  enum class Kind { Road, Kicker, Block };
  Kind kind = Kind::Road;
  float From = 0, To = 0;
  float Lift = 0, EndLift = 0;  // of the surface above the builder's Height, at From and To
  float Width = 6;
  float Offset = 0;  // of the piece's middle from the centre line, metres to the right
  float Tall = 0;    // of a block, above the surface it stands on
};

// A bend of the centre line: its heading turns by Degrees (positive: to the right)
// evenly over the stretch [From, To].
struct TrackTurn {
  float From = 0, To = 0;
  float Degrees = 0;
};

// Where everything of one level goes, worked out from its description alone.
struct TrackLayout {
  float Height = 0;      // of the unlifted surface above the ground
  float Sway = 0;        // sideways swing of the centre line, metres
  float SwayPeriod = 1;  // metres along one full swing
  std::vector<TrackTurn> Turns;  // in riding order, apart
  std::vector<TrackPiece> Pieces;
  std::vector<float> Checkpoints;  // metres along, in riding order
  std::vector<float> TaskEnds;     // where each task but the last is done
  std::vector<float> Towers;       // landmarks beside the track
  std::vector<float> Coins;        // metres along, on calm road between the start and the finish
  float Spawn = 2;
  float Start = 4;
  float Finish = 0;
  float End = 0;  // of the run-out past the finish

  // The road piece under a place along the track (the last one listed there), if any.
  const TrackPiece* RoadAt(float along) const;
  // The middle of the road's surface at a place along the track.
  engine::Vec3 Point(float along) const;
  // The centre line before lifts and offsets, and its heading (degrees), which
  // every piece and marker there faces.
  engine::Vec3 Centre(float along) const;
  float Heading(float along) const;
  // Whether a stretch of the track lies in a bend.
  bool Turning(float from, float to) const;
};

// Builds one mode's levels when the scene loads, from a list of descriptions: under
// LevelContainer one inactive level per description (track on the track layer over
// a ground plane, checkpoints, coins, start and finish markers, the finish trigger
// and camera, and the tasks of a task level), under PositionContainer its spawn marker. When this is
// the mode the player chose, it also fills the controller's level data and texts.
// It wakes before the controller so everything exists before the level set-up.
//
// The first StuntLevels levels are laid out as stunt courses that grow harder with
// the index: where the track floats high enough that the ground is out of the crash
// ray's reach, kickers over gaps, drops, steps, obstacles and narrow beams set Bend
// metres aside; near the ground, rollers, kickers, table-tops, a raised gap and
// bends that turn 6 degrees for every metre of Bend. The others are a road swaying
// Bend metres to either side, with their kickers.
//
// Materials the scene leaves unset are made here for the environment that "Env"
// chose (or Environment): dirt, snow or wet asphalt with matching hills, and the
// builder of the mode being played sets the sky, haze and light to match.
class LevelBuilder : public engine::Component {
 public:
  int Mode = 0;
  float Height = 0;        // of the track's surface above the ground
  float SpawnLift = 0.6f;  // of the spawn and respawn points above the surface
  int StuntLevels = 5;
  int Environment = 0;     // dressing when "Env" chooses none: 0 dirt, 1 snow, 2 rain
  engine::Handle<engine::GameObject> LevelContainer;
  engine::Handle<engine::GameObject> PositionContainer;
  engine::Handle<gameManager> Controller;
  engine::Handle<engine::Image> Fader;
  std::shared_ptr<engine::Material> TrackMaterial;
  std::shared_ptr<engine::Material> CheckpointMaterial;
  std::shared_ptr<engine::Material> StartMaterial;
  std::shared_ptr<engine::Material> FinishMaterial;
  std::shared_ptr<engine::Material> GroundMaterial;
  std::shared_ptr<engine::Material> KickerMaterial;
  std::shared_ptr<engine::Material> ObstacleMaterial;
  std::shared_ptr<engine::Material> HazardMaterial;
  std::shared_ptr<engine::Material> CoinMaterial;  // the same in every environment: the scene's
  engine::Handle<engine::AudioSource> CoinSound;
  engine::Handle<engine::GameObject> StartFx;  // moved to the start gate of the level to be played
  std::vector<LevelDescription> Levels;

  static constexpr float kTrackWidth = 6;
  static constexpr float kSegmentLength = 10;
  static constexpr float kFirstCheckpoint = 10;  // passed at once after the spawn
  static constexpr float kFinishBeforeEnd = 10;
  static constexpr float kRunOut = 40;         // of track past the end, to stop on after the finish
  static constexpr float kGroundMargin = 100;  // of ground around the track, metres
  static constexpr float kTriggerHeight = 6;   // of checkpoint, task and finish volumes above the surface
  // Gaps only where the ground lies beyond the crash ray of a bike over them.
  static constexpr float kGapClearance = 3;
  // A block stands on a hazard patch (off the track layer too) this much larger:
  // ahead of it and to either side.
  static constexpr float kHazardLead = 2.5f;
  static constexpr float kHazardMargin = 0.4f;
  // Coins come in rows along the road, their middles this high above it.
  static constexpr int kCoinRow = 5;
  static constexpr float kCoinGap = 2.5f;
  static constexpr float kCoinEvery = 30;
  static constexpr float kCoinLift = 1;

  void awake() override;
  void start() override;

  // The layout of the level at `index` of a builder at `height`.
  static TrackLayout Layout(const LevelDescription& level, size_t index, float height, int stuntLevels);

  static void reflect(engine::TypeBuilder<LevelBuilder>& r) {
    r.field("Mode", &LevelBuilder::Mode)
        .field("Height", &LevelBuilder::Height)
        .field("SpawnLift", &LevelBuilder::SpawnLift)
        .field("StuntLevels", &LevelBuilder::StuntLevels)
        .field("Environment", &LevelBuilder::Environment)
        .field("LevelContainer", &LevelBuilder::LevelContainer)
        .field("PositionContainer", &LevelBuilder::PositionContainer)
        .field("Controller", &LevelBuilder::Controller)
        .field("Fader", &LevelBuilder::Fader)
        .field("TrackMaterial", &LevelBuilder::TrackMaterial)
        .field("CheckpointMaterial", &LevelBuilder::CheckpointMaterial)
        .field("StartMaterial", &LevelBuilder::StartMaterial)
        .field("FinishMaterial", &LevelBuilder::FinishMaterial)
        .field("GroundMaterial", &LevelBuilder::GroundMaterial)
        .field("KickerMaterial", &LevelBuilder::KickerMaterial)
        .field("ObstacleMaterial", &LevelBuilder::ObstacleMaterial)
        .field("HazardMaterial", &LevelBuilder::HazardMaterial)
        .field("CoinMaterial", &LevelBuilder::CoinMaterial)
        .field("CoinSound", &LevelBuilder::CoinSound)
        .field("StartFx", &LevelBuilder::StartFx)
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

  // The environment "Env" chose, or the builder's own.
  int ChosenEnvironment() const;
  // Materials the scene left unset, made for the environment, and its sky and haze.
  void Dress();
  void BuildScenery(const std::vector<TrackLayout>& layouts);
  Built BuildLevel(size_t index, const LevelDescription& level, const TrackLayout& layout);
  void BuildTrack(engine::GameObject& parent, const TrackLayout& layout);
  void BuildSurface(engine::GameObject& parent, const TrackLayout& layout, const TrackPiece& piece,
                    const std::string& name);
  void BuildBank(engine::GameObject& parent, const engine::Vec3& from, const engine::Vec3& to, float width,
                 const std::string& name);
  void BuildKicker(engine::GameObject& parent, const TrackLayout& layout, const TrackPiece& piece,
                   const std::string& name);
  void BuildBlock(engine::GameObject& parent, const TrackLayout& layout, const TrackPiece& piece,
                  const std::string& name);
  void BuildGround(engine::GameObject& parent, const TrackLayout& layout);
  engine::GameObject* BuildCheckpoints(engine::GameObject& parent, const TrackLayout& layout);
  void BuildCoins(engine::GameObject& parent, const TrackLayout& layout);
  void BuildTasks(engine::GameObject& parent, const LevelDescription& level, const TrackLayout& layout);
  void FillController(const std::vector<Built>& built);

  // A detached object at a place on the track, facing along it.
  std::unique_ptr<engine::GameObject> OnTrack(const std::string& name, const TrackLayout& layout, float along,
                                              float lift) const;
  void AddBox(engine::GameObject& go, const std::shared_ptr<engine::Material>& material, bool solid);
  void AddGate(engine::GameObject& go, const std::shared_ptr<engine::Material>& material, float width);
  void AddTrigger(engine::GameObject& go, float width);

  std::shared_ptr<engine::Mesh> box_;
  std::shared_ptr<engine::Mesh> coin_;
};
