#include "platform/render/render_scale.h"

#include <algorithm>

namespace engine {

RenderScale::RenderScale(float fixed) {
  if (fixed > 0) {
    automatic_ = false;
    value_ = std::clamp(fixed, 0.1f, 1.0f);
  }
}

void RenderScale::start(bool softwareRenderer) {
  if (automatic_) value_ = softwareRenderer ? kSoftwareStart : 1.0f;
  sum_ = 0;
  frames_ = 0;
}

void RenderScale::frameTook(double seconds, double targetSeconds) {
  if (!automatic_ || !(targetSeconds > 0)) return;
  sum_ += seconds;
  if (++frames_ < kWindow) return;
  const double mean = sum_ / frames_;
  sum_ = 0;
  frames_ = 0;
  // Drawing the scene scales with its pixels, so a step changes the frame by
  // about a quarter: the two bounds leave a gap it cannot jump across.
  if (mean > targetSeconds * 1.05) value_ = std::max(kMin, value_ - kStep);
  else if (mean < targetSeconds * 0.6) value_ = std::min(1.0f, value_ + kStep);
}

}  // namespace engine
