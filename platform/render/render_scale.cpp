#include "platform/render/render_scale.h"

#include <algorithm>

namespace engine {

RenderScale::RenderScale(float fixed) {
  if (fixed > 0) {
    automatic_ = false;
    fixed_ = std::clamp(fixed, 0.1f, 1.0f);
  }
}

const RenderScale::Seen* RenderScale::known(int level) const {
  const Seen& s = seen_[static_cast<size_t>(level)];
  return s.mean > 0 && windows_ - s.window <= kMemory ? &s : nullptr;
}

void RenderScale::frameTook(double seconds, double targetSeconds) {
  if (!automatic_ || !(targetSeconds > 0)) return;
  sum_ += seconds;
  if (++frames_ < kWindow) return;
  const double mean = sum_ / frames_;
  sum_ = 0;
  frames_ = 0;
  ++windows_;
  seen_[static_cast<size_t>(level_)] = {mean, windows_};
  // The two bounds leave a gap that a step, about a quarter of the scene's
  // pixels, cannot jump across.
  if (mean > targetSeconds * 1.05) {
    for (int l = level_ + 1; l < kLevels; ++l) {
      const Seen* s = known(l);
      if (!s || s->mean < mean) {
        level_ = l;
        return;
      }
    }
    // Nothing smaller helps: back to the fastest share seen, if it clearly is.
    for (int l = 0; l < level_; ++l)
      if (const Seen* s = known(l); s && s->mean < mean * 0.9) {
        level_ = l;
        return;
      }
  } else if (mean < targetSeconds * 0.6 && level_ > 0) {
    const Seen* s = known(level_ - 1);
    if (!s || s->mean <= targetSeconds * 1.05) --level_;
  }
}

}  // namespace engine
