#include "replays/ride_recorder.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "level_play/game_manager.h"
#include "level_play/level_builder.h"
#include "front_end/pref_keys.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "front_end/medals.h"
#include "replays/ride_archive.h"
#include "rider_track/ray_cast.h"

// Wakes before everything else in the scene, so what it keeps of the stored keys
// is what the level loaded with, before any set-up wrote to them.
MS_REGISTER(RideRecorder, -1000);

namespace {

using engine::Prefs;

const engine::Color kAhead{0.30f, 0.85f, 0.35f, 1};
const engine::Color kBehind{0.95f, 0.30f, 0.25f, 1};
const engine::Color kEven{1, 1, 1, 1};

void SetActive(const engine::Handle<engine::GameObject>& go, bool on) {
  if (go) go->setActive(on);
}

void SetText(const engine::Handle<engine::Text>& label, const std::string& text) {
  if (label) label->text = text;
}

const LevelDescription* DescriptionOf(engine::Engine& game, int mode, int level) {
  for (LevelBuilder* b : game.findObjectsOfType<LevelBuilder>(true))
    if (b->Mode == mode && level >= 1 && static_cast<size_t>(level) <= b->Levels.size())
      return &b->Levels[static_cast<size_t>(level - 1)];
  return nullptr;
}

}  // namespace

int64_t RideRecorder::stepsSinceLoad() const { return engine().time().physicsStepCount - entryStep_; }

void RideRecorder::awake() {
  if (!instance) instance = this;
  const engine::Engine::SceneEntry& entry = engine().sceneEntry();
  entryStep_ = entry.physicsStep;
  ride_.random = entry.random;
  ride_.physicsAccumulator = entry.physicsAccumulator;
  ride_.fixedStep = engine().time().fixedDeltaTime;
  ride_.prefs = Prefs::current()->entries();
  ride_.level = std::max(1, Prefs::getInt(PrefKeys::Level_Number));
  ride_.mode = Prefs::getInt(PrefKeys::SceneNumber);
  ride_.bike = Prefs::getInt("EquipedItem");
  ride_.env = Prefs::getInt(PrefKeys::Env);
  if (SplitText) SplitText->gameObject()->setActive(false);
}

void RideRecorder::start() {
  // The level actually played, which the controller may have moved into range.
  if (gameManager* gm = gameManager::instance.get()) {
    ride_.level = gm->LevelNumber + 1;
    ride_.mode = gm->StoredMode();
  }
  best_ = engine().perRun<RideArchive>().load(ride_.mode, ride_.level, RideArchive::Kind::Best);
  // Looked up now, while the scene loads: it walks the whole scene, too slow for the finish's frame.
  if (const LevelDescription* level = DescriptionOf(engine(), ride_.mode, ride_.level))
    par_ = Medals::ParTime(level->Time, level->Length);
  if (RayCast* rider = RayCast::instance.get(); rider && rider->ResetBtn) {
    engine::Handle<RideRecorder> self(this);
    rider->ResetBtn->onClick.addListener([self] {
      if (self) self->resetPressed_ = true;
    });
  }
}

void RideRecorder::fixedUpdate() {
  if (ended_) return;
  const int64_t step = stepsSinceLoad() - 1;  // this step's index
  RayCast* rider = RayCast::instance.get();
  Ride::Pose pose = ride_.poses.empty() ? Ride::Pose{} : ride_.poses.back();
  if (rider) {
    const engine::Vec3 p = rider->transform().position();
    const engine::Quat q = rider->transform().rotation();
    pose = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
  }
  // One control sample and one pose a step, so an index is its step's: steps run
  // before this component started (its objects switched on late) had nothing held.
  const size_t index = static_cast<size_t>(std::max<int64_t>(step, 0));
  if (ride_.controls.size() < index) ride_.controls.resize(index);
  if (ride_.poses.size() < index) ride_.poses.resize(index, pose);
  ride_.controls.push_back(engine().service<engine::Input>().controls());
  ride_.poses.push_back(pose);
  if (!rider) return;
  if (rider->RaceStarted && ride_.raceStart < 0) ride_.raceStart = step;
  if (rider->CP_Num > checkpoints_) {
    checkpoints_ = rider->CP_Num;
    if (ride_.raceStart >= 0) {
      ride_.splits.push_back(step);
      ShowSplit(ride_.splits.size() - 1);
    }
  }
}

void RideRecorder::update() {
  if (splitShownUntil_ >= 0 && engine().time().realTime >= splitShownUntil_) {
    splitShownUntil_ = -1;
    if (SplitText) SplitText->gameObject()->setActive(false);
  }
  if (ended_) return;
  const engine::Time& t = engine().time();
  ride_.frames.push_back({t.realDeltaTime, t.frameTimeScale});
  if (resetPressed_) {
    resetPressed_ = false;
    // The button was pressed at the start of this frame, before its physics steps.
    ride_.resets.push_back(static_cast<int64_t>(ride_.frames.size()) - 1);
  }
  const gameManager* gm = gameManager::instance.get();
  if (!gm) return;
  if (gm->gameStatus == GameStatus::LevelComplete) End(true);
  else if (gm->gameStatus == GameStatus::GameOver) End(false);
}

void RideRecorder::onDestroy() {
  // Left through the pause menu: the ride counts as the last one, unfinished.
  if (!ended_ && ride_.raceStart >= 0) End(false);
  if (instance.get() == this) instance = {};
}

void RideRecorder::End(bool finished) {
  ended_ = true;
  ride_.finished = finished;
  if (finished) ride_.finish = stepsSinceLoad();
  if (const RayCast* rider = RayCast::instance.get()) ride_.hearts = rider->HealthCounter;
  if (const gameManager* gm = gameManager::instance.get()) ride_.coins = gm->CoinsPicked;
  RideArchive& archive = engine().perRun<RideArchive>();
  const bool record = finished && (!best_ || !best_->finished || ride_.time() < best_->time());
  // Written out once, kept as the last ride and, when it beat the best, as the best.
  if (record) archive.save(ride_, {RideArchive::Kind::Last, RideArchive::Kind::Best});
  else archive.save(ride_, {RideArchive::Kind::Last});
  if (!finished) return;
  RideTime = static_cast<float>(ride_.time());
  BestTime = static_cast<float>(record ? ride_.time() : best_->time());
  if (record) {
    Prefs::setFloat(Medals::BestTimeKey(ride_.mode, ride_.level), static_cast<float>(ride_.time()));
  }
  std::optional<Medals::Medal> medal;
  if (par_) {
    medal = Medals::For(ride_.time(), *par_);
    const std::string key = Medals::MedalKey(ride_.mode, ride_.level);
    if (*medal > Prefs::getInt(key)) Prefs::setInt(key, *medal);
  }
  ShowResult(record, medal);
}

void RideRecorder::ShowSplit(size_t index) {
  if (!SplitText) return;
  const double split = ride_.splitTime(index);
  std::string text = "CHECKPOINT " + std::to_string(index + 1) + "   " + Medals::Clock(split);
  SplitText->color = kEven;
  if (best_ && index < best_->splits.size()) {
    const double gap = split - best_->splitTime(index);
    char buf[32];
    std::snprintf(buf, sizeof buf, "   %c%.2f", gap <= 0 ? '-' : '+', gap < 0 ? -gap : gap);
    text += buf;
    SplitText->color = gap <= 0 ? kAhead : kBehind;
  }
  SplitText->text = text;
  SplitText->gameObject()->setActive(true);
  // Real time: the finish's slow motion must not hold the last split up.
  splitShownUntil_ = engine().time().realTime + SplitSeconds;
}

void RideRecorder::ShowResult(bool record, std::optional<Medals::Medal> medal) {
  SetText(RideTimeText, "TIME " + Medals::Clock(ride_.time()));
  const double best = record ? ride_.time() : best_->time();
  SetText(BestTimeText, "BEST " + Medals::Clock(best));
  SetActive(NewRecord, record && best_);
  if (medal) SetText(MedalText, Medals::Name(*medal));
}
