#include "level_play/level_builder.h"

#include <algorithm>
#include <cmath>

#include "level_play/game_manager.h"
#include "platform/core/engine.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/mesh_renderer.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"
#include "rider_track/ray_cast.h"
#include "rider_track/task_controller.h"

// Before gameManager: its level set-up reads what this builds.
MS_REGISTER(LevelBuilder, -100);

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kPi = 3.14159265f;
constexpr float kTrackThickness = 0.5f;
constexpr float kRampLength = 5;
constexpr float kRampPitch = 12;  // degrees
constexpr float kTriggerHeight = 5;

std::string Numbered(const std::string& name, size_t i) { return name + "_" + std::to_string(i + 1); }

}  // namespace

void LevelBuilder::awake() {
  box_ = engine::Mesh::box();
  std::vector<Built> built;
  for (size_t i = 0; i < Levels.size(); ++i) built.push_back(BuildLevel(i, Levels[i]));
  FillController(built);
}

Vec3 LevelBuilder::PointAt(const LevelDescription& level, float along) const {
  const float length = std::max(level.Length, kSegmentLength);
  return {level.Bend * std::sin(2 * kPi * along / length), Height, along};
}

float LevelBuilder::HeadingAt(const LevelDescription& level, float along) const {
  const float length = std::max(level.Length, kSegmentLength);
  const float slope = level.Bend * 2 * kPi / length * std::cos(2 * kPi * along / length);
  return std::atan(slope) * 180 / kPi;
}

std::vector<float> LevelBuilder::CheckpointPlaces(const LevelDescription& level) {
  std::vector<float> places;
  const int n = std::max(level.Checkpoints, 1);
  const float last = std::max(level.Length - 3 * kFinishBeforeEnd, kFirstCheckpoint);
  for (int k = 0; k < n; ++k)
    places.push_back(n == 1 ? kFirstCheckpoint : kFirstCheckpoint + (last - kFirstCheckpoint) * k / (n - 1));
  return places;
}

std::unique_ptr<GameObject> LevelBuilder::OnTrack(const std::string& name, const LevelDescription& level,
                                                  float along, float lift) const {
  auto go = std::make_unique<GameObject>(name);
  go->transform().setLocalPosition(PointAt(level, along) + Vec3{0, lift, 0});
  go->transform().setLocalEulerAngles({0, HeadingAt(level, along), 0});
  return go;
}

void LevelBuilder::AddBox(GameObject& go, const std::shared_ptr<engine::Material>& material, bool solid) {
  auto* renderer = go.addComponent<engine::MeshRenderer>();
  renderer->mesh = box_;
  if (material) renderer->materials = {material};
  if (solid) go.addComponent<engine::BoxCollider>();
}

void LevelBuilder::AddGate(GameObject& go, const std::shared_ptr<engine::Material>& material, float width) {
  const float post = 0.3f;
  for (float side : {-1.0f, 1.0f}) {
    GameObject* p = go.createChild("Post");
    p->transform().setLocalPosition({side * width / 2, kTriggerHeight / 2 - SpawnLift, 0});
    p->transform().setLocalScale({post, kTriggerHeight, post});
    AddBox(*p, material, false);
  }
  GameObject* banner = go.createChild("Banner");
  banner->transform().setLocalPosition({0, kTriggerHeight - SpawnLift, 0});
  banner->transform().setLocalScale({width + post, 0.8f, post});
  AddBox(*banner, material, false);
}

void LevelBuilder::AddTrigger(GameObject& go, const Vec3& size, const Vec3& center) {
  // Triggers stay out of the crash ray's way.
  go.layer = engine::kIgnoreRaycastLayer;
  auto* c = go.addComponent<engine::BoxCollider>();
  c->isTrigger = true;
  c->size = size;
  c->center = center;
}

void LevelBuilder::BuildTrack(GameObject& parent, const LevelDescription& level) {
  GameObject* track = parent.createChild("Track");
  const int segments = std::max(1, static_cast<int>(std::ceil(level.Length / kSegmentLength)));
  for (int s = 0; s < segments; ++s) {
    const float along = (static_cast<float>(s) + 0.5f) * kSegmentLength;
    auto seg = OnTrack(Numbered("Segment", static_cast<size_t>(s)), level, along, -kTrackThickness / 2);
    seg->layer = RayCast::kTrackLayer;
    // A little longer than the spacing so bends leave no seams.
    seg->transform().setLocalScale({kTrackWidth, kTrackThickness, kSegmentLength * 1.05f});
    AddBox(*seg, TrackMaterial, true);
    track->addChild(std::move(seg));
  }
  for (int k = 0; k < level.Ramps; ++k) {
    const float along = level.Length * static_cast<float>(k + 1) / static_cast<float>(level.Ramps + 1);
    const float rise = kRampLength * std::sin(kRampPitch * kPi / 180);
    auto ramp = OnTrack(Numbered("Ramp", static_cast<size_t>(k)), level, along, rise / 2 - kTrackThickness / 2);
    ramp->layer = RayCast::kTrackLayer;
    ramp->transform().setLocalEulerAngles({-kRampPitch, HeadingAt(level, along), 0});
    ramp->transform().setLocalScale({kTrackWidth * 0.6f, kTrackThickness, kRampLength});
    AddBox(*ramp, TrackMaterial, true);
    track->addChild(std::move(ramp));
  }
}

void LevelBuilder::BuildGround(GameObject& parent, const LevelDescription& level) {
  // Off the track layer: landing here is a crash.
  GameObject* ground = parent.createChild("Ground");
  ground->transform().setLocalPosition({0, -kTrackThickness, level.Length / 2});
  ground->transform().setLocalScale({2 * kGroundMargin, 2 * kTrackThickness, level.Length + 2 * kGroundMargin});
  AddBox(*ground, GroundMaterial, true);
}

GameObject* LevelBuilder::BuildCheckpoints(GameObject& parent, const LevelDescription& level) {
  GameObject* container = parent.createChild("CheckPoints");
  const std::vector<float> places = CheckpointPlaces(level);
  for (size_t k = 0; k < places.size(); ++k) {
    auto cp = OnTrack(Numbered("CP", k), level, places[k], SpawnLift);
    cp->tag = "CP";
    AddTrigger(*cp, {kTrackWidth + 2, kTriggerHeight, 1}, {0, kTriggerHeight / 2 - SpawnLift, 0});
    AddGate(*cp, CheckpointMaterial, kTrackWidth);
    container->addChild(std::move(cp));
  }
  return container;
}

void LevelBuilder::BuildTasks(GameObject& parent, const LevelDescription& level) {
  GameObject* tasks = parent.createChild("Tasks");
  auto* controller = tasks->addComponent<TaskController>();
  controller->Fader = Fader;
  for (size_t t = 0; t < level.Tasks.size(); ++t) {
    GameObject* task = tasks->createChild(Numbered("Task", t));
    task->setActive(t == 0);
    task->addComponent<engine::Canvas>()->sortingOrder = 5;
    GameObject* label = task->createChild("Objective");
    auto* layout = label->addComponent<engine::RectLayout>();
    layout->anchorMin = layout->anchorMax = {0.5f, 1};
    layout->pivot = {0.5f, 1};
    layout->anchoredPosition = {0, -150};
    layout->sizeDelta = {1000, 60};
    auto* text = label->addComponent<engine::Text>();
    text->text = "Task " + std::to_string(t + 1) + "/" + std::to_string(level.Tasks.size()) + ": " + level.Tasks[t];
    text->fontSize = 40;
    text->bold = true;
    text->alignment = engine::TextAnchor::MiddleCenter;
    // Every task but the last ends at a trigger further down the track.
    if (t + 1 < level.Tasks.size()) {
      const float along = level.Length * static_cast<float>(t + 1) / static_cast<float>(level.Tasks.size());
      auto trigger = OnTrack("TaskUpdate", level, along, SpawnLift);
      AddTrigger(*trigger, {kTrackWidth + 2, kTriggerHeight, 1}, {0, kTriggerHeight / 2 - SpawnLift, 0});
      task->addChild(std::move(trigger));
    }
  }
}

LevelBuilder::Built LevelBuilder::BuildLevel(size_t index, const LevelDescription& level) {
  Built b;
  auto root = std::make_unique<GameObject>(Numbered("Level", index));
  root->setActive(false);
  BuildTrack(*root, level);
  BuildGround(*root, level);
  b.checkpoints = BuildCheckpoints(*root, level);

  auto start = OnTrack("StartPoint", level, 4, SpawnLift);
  AddGate(*start, StartMaterial, kTrackWidth);
  b.start = root->addChild(std::move(start));

  const float finishAt = std::max(level.Length - kFinishBeforeEnd, kFirstCheckpoint + 1);
  auto finish = OnTrack("FinishPoint", level, finishAt, SpawnLift);
  finish->setActive(false);
  AddGate(*finish, FinishMaterial, kTrackWidth + 1);
  b.finish = root->addChild(std::move(finish));

  auto line = OnTrack("FinishLine", level, finishAt + 1, SpawnLift);
  line->tag = "Finish";
  AddTrigger(*line, {kTrackWidth + 4, kTriggerHeight, 1}, {0, kTriggerHeight / 2 - SpawnLift, 0});
  GameObject* cheer = line->createChild("Celebration");
  cheer->setActive(false);
  cheer->transform().setLocalPosition({0, kTriggerHeight, 0});
  cheer->transform().setLocalScale({kTrackWidth + 4, 0.3f, 0.3f});
  AddBox(*cheer, FinishMaterial, false);
  root->addChild(std::move(line));

  auto cam = std::make_unique<GameObject>("FinishCam");
  cam->setActive(false);
  const Vec3 finishPoint = PointAt(level, finishAt);
  cam->transform().setLocalPosition(finishPoint + Vec3{9, 4, 9});
  cam->transform().lookAt(finishPoint);
  cam->addComponent<engine::Camera>()->depth = 2;
  b.finishCam = root->addChild(std::move(cam));

  if (!level.Tasks.empty()) BuildTasks(*root, level);

  b.level = LevelContainer ? LevelContainer->addChild(std::move(root)) : nullptr;

  auto position = OnTrack(Numbered("Position", index), level, 2, SpawnLift);
  b.position = PositionContainer ? PositionContainer->addChild(std::move(position)) : nullptr;
  return b;
}

void LevelBuilder::FillController(const std::vector<Built>& built) {
  gameManager* gm = Controller.get();
  if (!gm || gm->StoredMode() != Mode) return;
  gm->AllLevelsData.resize(built.size());
  gm->StoryTxt.resize(built.size());
  for (size_t i = 0; i < built.size(); ++i) {
    LevelsData& data = gm->AllLevelsData[i];
    data.IfLevelConsistTime = Levels[i].Time > 0;
    data.LevelsTime = Levels[i].Time;
    data.Levels = built[i].level;
    data.LevelsPosition = built[i].position;
    data.CheckPointContainer = built[i].checkpoints;
    data.StartPointContainer = built[i].start;
    data.FinishPointContainer = built[i].finish;
    data.FinishCam = built[i].finishCam;
    data.ClimateNum = Mode;
    gm->StoryTxt[i] = Levels[i].Story;
  }
}
