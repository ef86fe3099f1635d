#pragma once
#include <memory>
#include <string>
#include <vector>

#include "level_play/track_layout.h"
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
class LevelCast;
struct LevelsData;

// Builds one mode's levels when the scene loads, from a list of descriptions: under
// LevelContainer one inactive level per description, under PositionContainer its
// spawn marker. A level's contents (track on the track layer over a ground plane,
// checkpoints, coins, start and finish markers, the finish trigger and camera, and
// the tasks of a task level) are built when asked for: a scene plays one level, and
// the others' objects would hold memory the whole ride. Where things go is
// TrackLayout's business; this turns layouts into objects.
//
// The controller asks its builders to Build when it wakes, so its level set-up never
// depends on which of the two woke first; a builder's own wake builds otherwise.
// It then asks for the contents of the level it plays.
//
// The road and ground wear TrackMaterial and GroundMaterial, the scene's shared
// materials, so the environment dressing of the scene reaches every level.
class LevelBuilder : public engine::Component {
 public:
  int Mode = 0;
  float Height = 0;        // of the track's surface above the ground
  float SpawnLift = 0.6f;  // of the spawn and respawn points above the surface
  int StuntLevels = 5;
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
  engine::Handle<engine::GameObject> FinishFx;  // and this to its finish gate
  // Scene objects copied onto every level, so new levels wear them too: into each
  // checkpoint gate, into the finish gate, and beside the road ahead of each bend.
  engine::Handle<engine::GameObject> CheckpointDecor;
  engine::Handle<engine::GameObject> FinishDecor;
  engine::Handle<engine::GameObject> TurnDecor;
  std::shared_ptr<engine::Material> FogMaterial;  // the full-screen fog pass of the finish cameras
  std::shared_ptr<engine::AudioClip> ScreamClip;   // of the haunted dolls
  std::shared_ptr<engine::AudioClip> WhisperClip;  // of the scary-sound volumes
  engine::Handle<engine::GameObject> RainSky;       // while shown, so are the levels' scares and dolls
  std::vector<LevelDescription> Levels;

  static constexpr float kGroundMargin = 100;  // of ground around the track, metres
  static constexpr float kTriggerHeight = 6;   // of checkpoint, task and finish volumes above the surface
  static constexpr float kCoinLift = 1;        // of a coin's middle above the road

  LevelBuilder();
  ~LevelBuilder() override;

  void awake() override;
  void start() override;

  // The layout of the level at `index`, as this builder lays it.
  TrackLayout Layout(size_t index) const;
  // The scene name of the k-th (from 0) of a level's parts of one kind: "Name_1", "Name_2"...
  static std::string Numbered(const std::string& name, size_t k);
  // Builds the levels, once, and fills the controller's level data and texts when
  // this is the mode it plays.
  void Build();
  // The level at `index` with its contents, built the first time they are asked
  // for and dressed like the others; null past the end or without a container.
  engine::GameObject* BuildContents(size_t index);

  static void reflect(engine::TypeBuilder<LevelBuilder>& r) {
    r.field("Mode", &LevelBuilder::Mode)
        .field("Height", &LevelBuilder::Height)
        .field("SpawnLift", &LevelBuilder::SpawnLift)
        .field("StuntLevels", &LevelBuilder::StuntLevels)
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
        .field("FinishFx", &LevelBuilder::FinishFx)
        .field("CheckpointDecor", &LevelBuilder::CheckpointDecor)
        .field("FinishDecor", &LevelBuilder::FinishDecor)
        .field("TurnDecor", &LevelBuilder::TurnDecor)
        .field("FogMaterial", &LevelBuilder::FogMaterial)
        .field("ScreamClip", &LevelBuilder::ScreamClip)
        .field("WhisperClip", &LevelBuilder::WhisperClip)
        .field("RainSky", &LevelBuilder::RainSky)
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
    engine::GameObject* rain = nullptr;
    std::shared_ptr<engine::Material> ground;  // its tiled copy of the shared ground
    bool furnished = false;
  };

  void BuildScenery(const std::vector<TrackLayout>& layouts);
  // The level's empty root and its spawn marker.
  Built BuildPlace(size_t index, const TrackLayout& layout);
  void Furnish(Built& b, const LevelDescription& level, const TrackLayout& layout);
  static void Fill(LevelsData& data, const Built& b);
  void Dress(const Built& b);
  void BuildTrack(engine::GameObject& parent, const TrackLayout& layout);
  void BuildSurface(engine::GameObject& parent, const TrackLayout& layout, const TrackPiece& piece,
                    const std::string& name);
  void BuildBank(engine::GameObject& parent, const engine::Vec3& from, const engine::Vec3& to, float width,
                 const std::string& name);
  void BuildKicker(engine::GameObject& parent, const TrackLayout& layout, const TrackPiece& piece,
                   const std::string& name);
  void BuildBlock(engine::GameObject& parent, const TrackLayout& layout, const TrackPiece& piece,
                  const std::string& name);
  void BuildWall(engine::GameObject& parent, const TrackLayout& layout, const TrackPiece& piece,
                 const std::string& name);
  std::shared_ptr<engine::Material> BuildGround(engine::GameObject& parent, const TrackLayout& layout);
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
  // A shown copy of a decoration under `parent`, moved by `local` from where it stands.
  void Decorate(const engine::Handle<engine::GameObject>& decor, engine::GameObject& parent,
                const engine::Vec3& local = {});
  void BuildTurnSigns(engine::GameObject& parent, const TrackLayout& layout);

  std::shared_ptr<engine::Mesh> box_;
  std::shared_ptr<engine::Mesh> coin_;
  std::unique_ptr<LevelCast> cast_;
  bool built_ = false;
  bool started_ = false;
  std::vector<Built> levels_;
};
