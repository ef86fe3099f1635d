/*
 * Replays the best ride's stored poses on a see-through copy of the rider's meshes. The ride comes
 * from the recorder in start; update then turns the recorder's step count into an index into those
 * poses, moves the ghost there and shows it. The copy is built on the first frame that needs it.
 * Outside the recorded steps, or once the current ride has ended, the ghost is hidden.
 */
#include "replays/ride_ghost.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gfx/material.h"
#include "platform/gfx/mesh_renderer.h"
#include "platform/prefs/prefs.h"
#include "replays/ride_recorder.h"
#include "rider_track/ray_cast.h"

MS_REGISTER(RideGhost, 0);

namespace {

// The drawn part of `from` (its meshes, in its local poses) under `into`.
void CopyLooks(const engine::GameObject& from, engine::GameObject& into, const engine::Color& tint, float alpha) {
  for (const auto& child : from.children()) {
    if (!child->activeSelf()) continue;
    engine::GameObject* copy = into.createChild(child->name);
    copy->transform().setLocalPosition(child->transform().localPosition());
    copy->transform().setLocalRotation(child->transform().localRotation());
    copy->transform().setLocalScale(child->transform().localScale());
    if (const auto* renderer = child->getComponent<engine::MeshRenderer>()) {
      auto* look = copy->addComponent<engine::MeshRenderer>();
      look->mesh = renderer->mesh;
      for (const auto& m : renderer->materials) {
        // Cloned so that the tint does not reach the rider's own material.
        auto ghost = m ? m->clone() : std::make_shared<engine::Material>();
        ghost->renderMode = engine::RenderMode::Transparent;
        const engine::Color c = ghost->color;
        // Halfway between the two colours: a red of 1 with the default tint's 0.55 gives 0.775.
        ghost->color = {(c.r + tint.r) / 2, (c.g + tint.g) / 2, (c.b + tint.b) / 2, alpha};
        ghost->mainTexture = nullptr;
        look->materials.push_back(ghost);
      }
    }
    CopyLooks(*child, *copy, tint, alpha);
  }
}

}  // namespace

bool RideGhost::Enabled() { return engine::Prefs::getInt(kGhostKey, 1) != 0; }

void RideGhost::start() {
  const RideRecorder* recorder = RideRecorder::instance.get();
  // The recorder loads its best ride in its own start, which must have run before this one.
  if (Enabled() && recorder && recorder->best() && recorder->best()->finished && !recorder->best()->poses.empty())
    best_ = recorder->best();
  Show(false);
}

void RideGhost::update() {
  const RideRecorder* recorder = RideRecorder::instance.get();
  if (!best_ || !recorder) return;
  // The two rides line up at the end of their countdowns.
  const int64_t now = recorder->stepsSinceLoad() - 1;
  const int64_t started = recorder->ride().raceStart;
  // If the best ride started at step 150 and this one at 170, step 200 now shows pose 180. While
  // this countdown still runs, min holds the ghost at the best ride's start pose.
  int64_t step = started < 0 ? std::min(now, best_->raceStart) : best_->raceStart + (now - started);
  // Before the first physics step now is -1, which the lower bound turns away.
  const bool inRide = step >= 0 && step < static_cast<int64_t>(best_->poses.size()) && step <= best_->finish;
  if (!inRide || recorder->ended()) {
    Show(false);
    return;
  }
  if (!built_) Build();
  const Ride::Pose& p = best_->poses[static_cast<size_t>(step)];
  transform().setPosition({p.x, p.y, p.z});
  transform().setRotation({p.qx, p.qy, p.qz, p.qw});
  Show(true);
}

void RideGhost::Build() {
  // The rider may wake after the ghost's first frame: copy its looks once it is there.
  const RayCast* rider = RayCast::instance.get();
  // built_ is still false here, so the next update tries again.
  if (!rider) return;
  built_ = true;
  CopyLooks(*rider->gameObject(), *gameObject(), Tint, Alpha);
}

void RideGhost::Show(bool on) {
  showing_ = on;
  for (const auto& child : gameObject()->children()) child->setActive(on);
}
