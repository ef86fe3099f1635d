#pragma once
#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "replays/ride.h"

// The level's best ride as a translucent bike and rider that moves exactly as it
// did then, step for step from the countdown's end. It is only drawn: no collider,
// no body, nothing it touches changes. The switch is the stored key "Ghost" (1 by
// default).
class RideGhost : public engine::Component {
 public:
  float Alpha = 0.35f;
  engine::Color Tint{0.55f, 0.8f, 1, 1};

  static constexpr const char* kGhostKey = "Ghost";
  static bool Enabled();

  void start() override;
  void update() override;

  bool showing() const { return showing_; }

  static void reflect(engine::TypeBuilder<RideGhost>& r) {
    r.field("Alpha", &RideGhost::Alpha).field("Tint", &RideGhost::Tint);
  }

 private:
  void Build();
  void Show(bool on);

  std::shared_ptr<const Ride> best_;
  bool built_ = false;
  bool showing_ = false;
};
