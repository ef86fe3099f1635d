#pragma once
// The steady rider of the level tests and the soak: full throttle once the race
// has started save where a sign says slow, steering with the lean keys alone to
// keep to the riding line. It aims at a point on the line ahead, works out the
// lean that turns the bike onto it, and taps the keys so that the bike's eased
// lean follows that one, as a careful player would.
#include <algorithm>
#include <cmath>

#include "level_play/track_layout.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/vehicle/bike_controller.h"
#include "rider_track/ray_cast.h"

class SteadyRider {
 public:
  SteadyRider(engine::Engine& game, const TrackLayout& layout) : game_(game), layout_(layout), along_(layout.Spawn) {}

  // Sets the controls for the coming frame.
  void steer() {
    auto& input = game_.service<engine::Input>();
    RayCast& rider = *RayCast::instance;
    engine::BikeController& bike = *rider.Control;
    const engine::Vec3 p = rider.transform().position();
    along_ = alongTrack(p);
    const float limit = layout_.SpeedLimit(along_);
    const bool tooFast = limit > 0 && bike.speed > limit;
    input.setControlHeld(engine::VehicleControl::Throttle, rider.RaceStarted && !tooFast, kSource);
    input.setControlHeld(engine::VehicleControl::Brake, rider.RaceStarted && tooFast, kSource);
    // In the air lean pitches the bike: hands off until it lands.
    const float want = rider.RaceStarted && bike.grounded ? wantedLean(bike, rider.transform()) : 0;
    const bool hold = std::fabs(want) > kDeadBand;
    input.setControlHeld(engine::VehicleControl::Right, hold && want > bike.lean, kSource);
    input.setControlHeld(engine::VehicleControl::Left, hold && want < bike.lean, kSource);
  }

  void letGo() {
    auto& input = game_.service<engine::Input>();
    for (auto control : {engine::VehicleControl::Throttle, engine::VehicleControl::Brake,
                         engine::VehicleControl::Left, engine::VehicleControl::Right})
      input.setControlHeld(control, false, kSource);
  }

  float along() const { return along_; }

 private:
  static constexpr int kSource = engine::kControlSourceQa;
  static constexpr float kDeadBand = 0.04f;  // of lean let ease back to upright rather than held

  // Pure pursuit: the arc through a point on the line ahead, as a yaw rate, then the
  // lean the bike's steering turns into that rate.
  float wantedLean(const engine::BikeController& bike, const engine::Transform& t) const {
    const float v = std::fabs(bike.speed);
    const float ahead = std::clamp(0.45f * v, 4.0f, 10.0f);
    const engine::Vec3 aim = layout_.Line(std::min(along_ + ahead, layout_.End)) - t.position();
    const engine::Vec3 fwd = t.forward();
    const float distance = std::sqrt(aim.x * aim.x + aim.z * aim.z);
    if (distance < 0.5f) return 0;
    const float sine = (aim.x * fwd.z - aim.z * fwd.x) / (distance * std::sqrt(fwd.x * fwd.x + fwd.z * fwd.z));
    const float yawRate = v * 2 * sine / distance;
    const float cap = std::fmin(bike.maxTurnRate * engine::kDeg2Rad, bike.maxTurnAcceleration / std::fmax(v, 0.5f)) *
                      std::clamp(v / 3, 0.0f, 1.0f);
    if (cap <= 0) return 0;
    // The steering answers a lean l by l (s + (1 - s) |l|); solved for l.
    const float ask = std::clamp(yawRate / cap, -1.0f, 1.0f);
    const float s = std::clamp(bike.leanLinearShare, 0.0f, 1.0f);
    const float a = std::fabs(ask);
    const float l = s >= 1 ? a : (-s + std::sqrt(s * s + 4 * (1 - s) * a)) / (2 * (1 - s));
    return std::copysign(l, ask);
  }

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
