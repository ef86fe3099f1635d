/*
 * Runs a whole gameplay scene in memory and steps it frame by frame, so tests act on the real
 * controller, rider tracker and physics. Gameplay installs an in-memory preference store, then
 * gives its engine a scene builder that reads the setup and calls BuildScene at each load of the
 * gameplay scene. Preferences that shape the scene, such as SceneNumber, must therefore be set
 * before Load. After Load the accessors reach the scene through gameManager::instance; StartRace
 * waits for the countdown, and the Place and Enter helpers stand in for riding.
 */
#pragma once
// A small gameplay scene built in code: the controller with its HUD, dialogs and
// two modes of levels (each a straight track on the track layer with checkpoints,
// start and finish markers and a finish trigger), and a player carrying the rider
// tracker and the kit's controller. Loaded through the engine's scene loading, so
// reloads (next, retry) build it afresh.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "front_end/sounds_manager.h"
#include "level_play/game_manager.h"
#include "level_play/race_start.h"
#include "level_play/revive_timer.h"
#include "level_play/score_count.h"
#include "level_play/timed_notice.h"
#include "platform/app/application.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/particle_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vehicle/bike_builder.h"
#include "platform/vehicle/bike_controller.h"
#include "platform/vehicle/rider.h"
#include "rider_track/ray_cast.h"

namespace gameplay_test {

using engine::GameObject;
using engine::Vec3;

// One step at 60 frames a second, so Run(2) makes 120 steps.
constexpr double kFrame = 1.0 / 60;
// Height of the riding surface. The track and ground boxes are 0.5 high and centred 0.25 below it,
// so their tops lie exactly here.
constexpr float kTrackY = 0;

// What one test level looks like.
struct TestLevel {
  // Also places the finish: with 3 checkpoints at z 10, 20 and 30, the finish is at 40.
  int checkpoints = 3;
  float time = 0;  // 0: no timer
};

struct SceneSetup {
  // One list serves all modes: BuildLevel reads levels[index] whatever the mode.
  std::vector<TestLevel> levels = std::vector<TestLevel>(20);
  int modes = 2;
  // When false, BuildScene leaves out RaceStart with its digits, fire and cameras.
  bool countdown = true;
  bool soundService = false;  // the kept sound service, as the first scene brings it
};

// Checkpoint k of a test level sits 10 m apart along +z; the finish after the last.
inline float CheckpointZ(int k) { return 10.0f + 10.0f * static_cast<float>(k); }

// One instance at a time: the constructor and destructor switch the process-wide preference store,
// so two living fixtures would work on the same one.
class Gameplay {
 public:
  explicit Gameplay(SceneSetup setup = {}) : setup_(std::move(setup)) {
    engine::Log::setEcho(false);
    engine::Log::clear();
    // Must come before any load, because BuildScene reads SceneNumber from the store in use.
    engine::Prefs::use(store_.get());
    engine_.setBuildOrder({"02_MainMenu", "05_GamePlay"});
    // The engine keeps this function and runs it again on reloads. It captures this, so the
    // fixture has to outlive the engine's use of it, and setup_ is read at each load.
    engine_.setSceneBuilder([this](engine::Engine&, const std::string& name,
                                   std::vector<std::unique_ptr<GameObject>>& roots, std::string&) {
      if (name == "05_GamePlay") {
        roots.push_back(BuildScene());
        // A root of its own beside the gameplay root, not a child of it.
        if (setup_.soundService) roots.push_back(BuildSoundService());
      }
      else roots.push_back(std::make_unique<GameObject>("Menu"));
      return true;
    });
    engine_.service<engine::Application>().setPlatformOverride(engine::kPlatformDesktopLinux);
  }
  // Detaches the store first, since store_ is freed after this body and Prefs would otherwise keep
  // a pointer to freed memory.
  ~Gameplay() { engine::Prefs::use(nullptr); }

  // Loads the scene and runs its first frame, whose start pass sets the level up.
  void Load() {
    // A failed assertion returns from Load alone; the calling test goes on unless it checks for
    // the failure itself.
    ASSERT_TRUE(engine_.loadSceneNow("05_GamePlay"));
    engine_.step(kFrame);
  }

  void Run(double seconds) {
    // Rounds to the nearest frame. Truncating alone would lose a frame whenever the division lands
    // just under a whole number, such as 29.999 for half a second.
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) engine_.step(kFrame);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_.step(kFrame);
  }
  // Steps until the condition holds; false after `seconds` of frames.
  template <class F>
  bool RunUntil(F condition, double seconds) {
    // The condition is tested before each step, so one that already holds costs no frame.
    for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) {
      if (condition()) return true;
      engine_.step(kFrame);
    }
    // Looks once more, so that a change made by the last step still counts.
    return condition();
  }

  engine::Engine& engine() { return engine_; }
  // Looks the instance up at each call, so a test should call it again after a reload instead of
  // keeping the reference. It needs a loaded scene.
  gameManager& gm() { return *gameManager::instance; }
  RayCast& rider() { return *gm().Player->getComponent<RayCast>(); }
  engine::BikeController& bike() { return *rider().Control; }
  // Slots follow the order of the names in BuildScene: 0 Pause, 1 LevelComplete, 2 FinalLevel, 3
  // LevelFailed, 4 Revive, 5 TimeOver.
  GameObject* dialog(size_t slot) { return gm().Dialogs[slot].get(); }
  // Both arguments count from zero, while object names count from one: level(1, 0) is Level_1 of
  // the second mode.
  GameObject* level(int mode, int index) { return gm().ModeContainer[static_cast<size_t>(mode)]->child(static_cast<size_t>(index)); }
  double timeScale() { return engine_.time().timeScale; }

  // Puts the player where the ray sees the track (or, off, a plain surface).
  void PlaceOnTrack(float z) { gm().Player->transform().setPosition({0, kTrackY + 0.6f, z}); }
  // x 40 is the middle of the Ground box, which spans 30 to 50 and is not on the track layer.
  void PlaceOffTrack() { gm().Player->transform().setPosition({40, kTrackY + 0.6f, 0}); }
  void PlaceInAir() { gm().Player->transform().setPosition({0, kTrackY + 50, 0}); }

  // A real contact of the player's collider with a trigger volume.
  void Enter(GameObject* volume) {
    // The event is sent directly, so the player need not be standing in the volume.
    ASSERT_TRUE(engine_.service<engine::Physics>().sendTriggerEnter(*volume, *gm().Player.get()));
  }
  // Counts from zero within the level being played; k must be below that level's checkpoint count.
  GameObject* Checkpoint(int k) { return gm().CurrentLevel().CheckPointContainer->child(static_cast<size_t>(k)); }
  GameObject* FinishTrigger() { return gm().CurrentLevel().Levels->find("FinishLine"); }

  // Plays the countdown out so the race runs.
  void StartRace() {
    // Ends as soon as the race is on; twelve seconds of frames is only the limit before the test
    // fails. Load must come first.
    ASSERT_TRUE(RunUntil([&] { return gm().IsGameStart; }, 12));
  }

  static int Pref(const std::string& key) { return engine::Prefs::getInt(key); }
  // Writes to whichever store is in use, so a fixture must exist. A new SceneNumber reaches the
  // level data at the next load.
  static void SetPref(const std::string& key, int v) { engine::Prefs::setInt(key, v); }

 private:
  std::unique_ptr<GameObject> BuildScene();
  std::unique_ptr<GameObject> BuildSoundService();
  // Builds one level under the container and fills data with pointers into it.
  GameObject* BuildLevel(GameObject& container, int mode, size_t index, LevelsData& data);

  SceneSetup setup_;
  // Declared before engine_, so it is destroyed after the engine.
  std::unique_ptr<engine::PrefStore> store_ = engine::PrefStore::inMemory();
  engine::Engine engine_;
};

// The parent owns the new object; the returned pointer is just for wiring it up.
inline GameObject* Child(GameObject& parent, const std::string& name, bool active = true) {
  GameObject* go = parent.createChild(name);
  go->setActive(active);
  return go;
}

inline engine::AudioSource* Sound(GameObject& parent, const std::string& name) {
  // One clip is made at the first call and shared by all sources. Its samples are all zero, so
  // playing it is silent.
  static const auto clip = std::make_shared<engine::AudioClip>(std::vector<float>(44100, 0.0f), 22050);
  auto* source = Child(parent, name)->addComponent<engine::AudioSource>();
  source->clip = clip;
  return source;
}

inline engine::Text* Label(GameObject& parent, const std::string& name) {
  return Child(parent, name)->addComponent<engine::Text>();
}

inline GameObject* Gameplay::BuildLevel(GameObject& container, int mode, size_t index, LevelsData& data) {
  // Starts switched off, leaving the choice of level to the controller.
  GameObject* level = Child(container, "Level_" + std::to_string(index + 1), false);
  const TestLevel& ls = setup_.levels[index];
  GameObject* track = Child(*level, "Track");
  // This layer is what tells the track from the plain Ground, which keeps its default layer.
  track->layer = RayCast::kTrackLayer;
  // Centred at z 50 and 120 long, the track runs from -10 to 110. The finish stays on it for up to
  // ten checkpoints: 10 + 10 * 10 = 110.
  track->transform().setLocalPosition({0, kTrackY - 0.25f, 50});
  track->addComponent<engine::BoxCollider>()->size = {6, 0.5f, 120};
  GameObject* cps = Child(*level, "CheckPoints");
  for (int k = 0; k < ls.checkpoints; ++k) {
    GameObject* cp = Child(*cps, "CP_" + std::to_string(k + 1));
    cp->tag = "CP";
    // Keeps the volume out of raycasts, so a ray cast down through it meets the track below.
    cp->layer = engine::kIgnoreRaycastLayer;
    cp->transform().setLocalPosition({0, kTrackY + 0.6f, CheckpointZ(k)});
    auto* c = cp->addComponent<engine::BoxCollider>();
    c->isTrigger = true;
    c->size = {8, 5, 1};
  }
  GameObject* start = Child(*level, "StartPoint");
  GameObject* finish = Child(*level, "FinishPoint", false);
  GameObject* line = Child(*level, "FinishLine");
  line->tag = "Finish";
  line->layer = engine::kIgnoreRaycastLayer;
  // Uses the checkpoint formula with the index after the last one, which keeps the 10 m spacing.
  line->transform().setLocalPosition({0, kTrackY, CheckpointZ(ls.checkpoints)});
  auto* lc = line->addComponent<engine::BoxCollider>();
  lc->isTrigger = true;
  lc->size = {8, 5, 1};
  Child(*line, "Celebration", false);
  GameObject* cam = Child(*level, "FinishCam", false);
  cam->addComponent<engine::Camera>();
  // A time of 0 switches the timer off; 60 gives a timed level with LevelsTime 60.
  data.IfLevelConsistTime = ls.time > 0;
  data.LevelsTime = ls.time;
  data.CheckPointContainer = cps;
  data.StartPointContainer = start;
  data.FinishPointContainer = finish;
  data.FinishCam = cam;
  data.ClimateNum = mode;
  return level;
}

inline std::unique_ptr<GameObject> Gameplay::BuildSoundService() {
  auto root = std::make_unique<GameObject>("SoundService");
  auto* sm = root->addComponent<SoundsManager>();
  sm->ButtonSound = Sound(*root, "Button");
  sm->PlayButtonSound = Sound(*root, "PlayButton");
  sm->N_P_ButtonSound = Sound(*root, "NextPrevious");
  sm->LevelFail_DS = Sound(*root, "LevelFail");
  sm->GamePlayMusic = Sound(*root, "Music");
  return root;
}

// Creates and wires everything under one root, which the scene builder then hands to the engine.
// Later parts use earlier ones, so the HUD comes before the rider that refers to its button and
// hearts.
inline std::unique_ptr<GameObject> Gameplay::BuildScene() {
  auto root = std::make_unique<GameObject>("GamePlay");
  GameObject* ground = Child(*root, "Ground");
  // Lies 30 to 50 along x, well clear of the track's -3 to 3, so no spot is over both.
  ground->transform().setLocalPosition({40, kTrackY - 0.25f, 0});
  ground->addComponent<engine::BoxCollider>()->size = {20, 0.5f, 20};

  GameObject* controller = Child(*root, "GameManager");
  auto* gm = controller->addComponent<gameManager>();
  gm->letterPause = 0.05f;

  GameObject* hudCanvas = Child(*root, "HudCanvas");
  hudCanvas->addComponent<engine::Canvas>();
  GameObject* hud = Child(*hudCanvas, "Hud");
  gm->hud = hud;
  gm->LevelCountTxt = Label(*hud, "LevelCount");
  gm->CoinsCountTxt = Label(*hud, "Coins");
  gm->CheckpointText = Label(*hud, "Checkpoints");
  GameObject* timeUi = Child(*hud, "TimePanel");
  gm->TimeUi = timeUi;
  gm->gamePlayTime = Label(*timeUi, "Time");
  gm->timeAlarm = Child(*timeUi, "Alarm", false);
  GameObject* reset = Child(*hud, "Reset");
  auto* resetBtn = reset->addComponent<engine::Button>();
  std::vector<engine::Handle<engine::Image>> hearts;
  for (int h = 0; h < 3; ++h) hearts.emplace_back(Child(*hud, "Heart_" + std::to_string(h))->addComponent<engine::Image>());

  for (int c = 0; c < 2; ++c)
    gm->ControlHuds.emplace_back(Child(*root, "Controls_" + std::to_string(c))->addComponent<engine::Canvas>());

  GameObject* story = Child(*hudCanvas, "Story", false);
  gm->Story = story;
  gm->textComp = Label(*story, "Objective");

  GameObject* dialogs = Child(*hudCanvas, "Dialogs");
  // The order fixes the slots: the lines below and dialog() pick dialogs by position, so a new
  // name must not shift the others.
  for (const char* name : {"Pause", "LevelComplete", "FinalLevel", "LevelFailed", "Revive", "TimeOver"})
    gm->Dialogs.emplace_back(Child(*dialogs, name));
  gm->TotalCoinsCountTxt = Label(*gm->Dialogs[1], "TotalCoins");
  gm->TotalCoinsCountTxt->gameObject()->addComponent<ScoreCount>();
  gm->GameOverTitile = Child(*gm->Dialogs[3], "Title")->addComponent<engine::Image>();
  // The two dialogs get separate timers, each with its own countdown label.
  for (size_t slot : {gameManager::kReviveDialog, gameManager::kTimeOverDialog}) {
    auto* timer = gm->Dialogs[slot]->addComponent<ReviveTimer>();
    timer->ReviveTimeTxt = Label(*gm->Dialogs[slot], "Countdown");
  }
  // The rewarded offers' buttons, permission dialogs and notices.
  GameObject& revive = *gm->Dialogs[gameManager::kReviveDialog];
  gm->WatchVideoBtn = Child(revive, "WatchButton");
  gm->PermissionForAd = Child(revive, "PermissionForAd", false);
  gm->CheckInternet = Child(revive, "CheckInternet", false);
  // Hangs on the canvas instead of the Revive dialog, so switching that dialog off does not hide
  // the notice.
  gm->youAreRewarded = Child(*hudCanvas, "youAreRewarded", false);
  gm->youAreRewarded->addComponent<TimedNotice>();
  GameObject& timeOver = *gm->Dialogs[gameManager::kTimeOverDialog];
  Child(timeOver, "WatchButton");
  gm->PermissionForAd_T = Child(timeOver, "PermissionForAd_T", false);
  gm->CheckInternet_T = Child(timeOver, "CheckInternet_T", false);
  gm->youAreRewarded_T = Child(*hudCanvas, "youAreRewarded_T", false);
  gm->youAreRewarded_T->addComponent<TimedNotice>();
  GameObject& complete = *gm->Dialogs[gameManager::kLevelCompleteDialog];
  gm->WatchVideoBtn_DC = Child(complete, "DoubleCoinsButton");
  gm->PermissionForAd_DC = Child(complete, "PermissionForAd_DC", false);
  gm->CheckInternet_DC = Child(complete, "CheckInternet_DC", false);
  gm->Loading = Child(*hudCanvas, "Loading", false);
  gm->LoadingTitile = Child(*gm->Loading, "Title")->addComponent<engine::Image>();

  GameObject* sounds = Child(*root, "Sounds");
  gm->RaceFinisSFX = Sound(*sounds, "Finish");
  gm->LastCPSFX = Sound(*sounds, "LastCP");
  for (size_t i = 0; i < 4; ++i) gm->RaceStartSFX[i] = Sound(*sounds, "Count_" + std::to_string(i));

  GameObject* playerCam = Child(*root, "PlayerCamera");
  playerCam->addComponent<engine::Camera>();
  gm->PlayerCamera = playerCam;

  engine::BikeOptions look;
  look.name = "Player";
  look.acceptsInput = false;
  GameObject* player = root->addChild(engine::makeBike(look));
  // Off while it is being put together; nothing in this builder switches it on.
  player->setActive(false);
  gm->Player = player;
  // Held where the test puts it: the kit's suspension and balance forces move nothing.
  auto* body = player->getComponent<engine::Rigidbody>();
  body->useGravity = false;
  // With everything frozen, the bike changes place by the transform, as the Place helpers set it.
  body->constraints = engine::RigidbodyConstraints::FreezeAll;
  player->addComponent<engine::AudioSource>();
  auto* rc = player->addComponent<RayCast>();
  // The player is inactive at this point, so the search has to include inactive objects.
  rc->Control = player->getComponentInChildren<engine::BikeController>(true);
  rc->ResetBtn = resetBtn;
  rc->Hearts = hearts;
  rc->Fire = Child(*player, "Fire", false);
  engine::AudioSource* fxSound = Sound(*player, "CheckpointFx");
  rc->Fx = fxSound->gameObject()->addComponent<engine::ParticleSystem>();

  // Sized before the loop, because BuildLevel writes through references to the elements and a
  // later resize would invalidate them.
  gm->AllLevelsData.resize(setup_.levels.size());
  for (int m = 0; m < setup_.modes; ++m) {
    GameObject* levels = Child(*root, "Mode" + std::to_string(m) + "Levels", false);
    GameObject* positions = Child(*root, "Mode" + std::to_string(m) + "Positions", false);
    gm->ModeContainer.emplace_back(levels);
    gm->ModePositionContainer.emplace_back(positions);
    for (size_t i = 0; i < setup_.levels.size(); ++i) {
      // Takes the data of the other modes and is then dropped. With SceneNumber 1, mode 0 fills
      // scratch and mode 1 fills AllLevelsData.
      LevelsData scratch;
      // The data describes the stored mode's levels, as the level builder does.
      LevelsData& data = m == engine::Prefs::getInt("SceneNumber") ? gm->AllLevelsData[i] : scratch;
      BuildLevel(*levels, m, i, data);
      GameObject* pos = Child(*positions, "Position_" + std::to_string(i + 1));
      // On the track at z 2, short of the first checkpoint at 10.
      pos->transform().setLocalPosition({0, kTrackY + 0.6f, 2});
    }
  }
  for (size_t i = 0; i < setup_.levels.size(); ++i) gm->StoryTxt.push_back("Ride level " + std::to_string(i + 1));

  if (setup_.countdown) {
    GameObject* countdown = Child(*root, "Countdown");
    auto* rs = countdown->addComponent<RaceStart>();
    // The first entry names std::pair so the list's type can be deduced; the others convert to it.
    // Digits start at zero scale and so cannot be seen.
    for (auto [field, name] : {std::pair{&rs->One, "One"}, {&rs->Two, "Two"}, {&rs->Three, "Three"}, {&rs->Go, "Go"}}) {
      GameObject* digit = Child(*countdown, name);
      digit->transform().setLocalScale(Vec3::zero());
      *field = digit;
    }
    rs->Fire = Child(*countdown, "Fire", false);
    GameObject* bikeCam = Child(*root, "BikeCamera");
    auto* cam = bikeCam->addComponent<engine::Camera>();
    // The component is off while its object stays active.
    cam->setEnabled(false);
    rs->BikeCamera = cam;
    rs->StartingCamera = Child(*root, "StartingCamera");
  }
  return root;
}

}  // namespace gameplay_test
