#pragma once
#include <array>

namespace engine {

// The share of the window's resolution the 3D scene is drawn at (the UI is always
// drawn at full resolution). Fixed when set; automatic otherwise: full to begin
// with, then a step down when frames run long and a step up when they leave
// plenty of room, judged over a few dozen frames so it does not hunt. A scaled
// scene costs a pass at the window's size that a full one does not, so a step
// down can be slower: the frame time each share was last seen to take is kept
// for a while, a share seen slower than the one in use is passed over on the
// way down, and one seen missing the target is not gone back up to.
class RenderScale {
 public:
  static constexpr float kMin = 0.5f;
  static constexpr float kStep = 0.125f;
  static constexpr int kWindow = 30;  // frames judged together
  static constexpr int kMemory = 10;  // windows a share's frame time is trusted for

  // `fixed` in (0, 1] holds that share; 0 is automatic.
  explicit RenderScale(float fixed = 0);

  float value() const { return automatic_ ? 1.0f - kStep * static_cast<float>(level_) : fixed_; }
  bool automatic() const { return automatic_; }
  // One frame took `seconds` to draw and show; the game aims at `targetSeconds`.
  void frameTook(double seconds, double targetSeconds);

 private:
  static constexpr int kLevels = static_cast<int>((1.0f - kMin) / kStep + 1.5f);
  struct Seen {
    double mean = 0;  // 0: not seen
    long window = 0;
  };
  // The frame time last seen at this level, if it is recent enough to go by.
  const Seen* known(int level) const;

  bool automatic_ = true;
  float fixed_ = 1;
  int level_ = 0;  // steps below full
  std::array<Seen, kLevels> seen_{};
  long windows_ = 0;
  double sum_ = 0;
  int frames_ = 0;
};

}  // namespace engine
