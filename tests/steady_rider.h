#pragma once
// The steady rider of the level tests and the soak: full throttle once the race
// has started save where a sign says slow, leaning only to keep to the riding
// line a little ahead.
#include <algorithm>
#include <cmath>

#include "level_play/track_layout.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "rider_track/ray_cast.h"

class SteadyRider {
 public:
  SteadyRider(engine::Engine& game, const TrackLayout& layout) : game_(game), layout_(layout), along_(layout.Spawn) {}

  // Sets the controls for the coming frame.
  void steer() {
    auto& input = game_.service<engine::Input>();
    const int source = engine::kControlSourceQa;
    RayCast& rider = *RayCast::instance;
    const float limit = layout_.SpeedLimit(along_);
    const bool tooFast = limit > 0 && rider.Control->speed > limit;
    input.setControlHeld(engine::VehicleControl::Throttle, rider.RaceStarted && !tooFast, source);
    input.setControlHeld(engine::VehicleControl::Brake, rider.RaceStarted && tooFast, source);
    input.setControlHeld(engine::VehicleControl::Right, false, source);
    input.setControlHeld(engine::VehicleControl::Left, false, source);
    // In the air lean pitches the bike: hands off until it lands.
    const engine::Vec3 p = rider.transform().position();
    along_ = alongTrack(p);
    if (!rider.RaceStarted || !rider.Control->grounded) return;
    const engine::Vec3 aim = layout_.Line(std::min(along_ + 8, layout_.End)) - p;
    const engine::Vec3 fwd = rider.transform().forward();
    const float off = std::atan2(aim.x * fwd.z - aim.z * fwd.x, aim.x * fwd.x + aim.z * fwd.z) * engine::kRad2Deg;
    input.setControlHeld(engine::VehicleControl::Right, off > 2, source);
    input.setControlHeld(engine::VehicleControl::Left, off < -2, source);
  }

  void letGo() {
    auto& input = game_.service<engine::Input>();
    input.setControlHeld(engine::VehicleControl::Throttle, false, engine::kControlSourceQa);
    input.setControlHeld(engine::VehicleControl::Brake, false, engine::kControlSourceQa);
  }

  float along() const { return along_; }

 private:
  // How far along the track a point lies, searched forward from where it was last.
  float alongTrack(const engine::Vec3& p) const {
    float best = along_, bestDistance = 1e9f;
    for (float s = std::max(0.0f, along_ - 2); s <= std::min(layout_.End, along_ + 12); s += 0.25f) {
      const engine::Vec3 d = layout_.Point(s) - p;
      const float distance = d.x * d.x + d.z * d.z;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = s;
      }
    }
    return best;
  }

  engine::Engine& game_;
  TrackLayout layout_;
  float along_;
};
