#pragma once

namespace engine {

// The share of the window's resolution the 3D scene is drawn at (the UI is always
// drawn at full resolution). Fixed when set; automatic otherwise: full on a GPU,
// kSoftwareStart on a software rasteriser, which fills every pixel on the CPU,
// then a step down when frames run long and a step up when they leave plenty of
// room, judged over a few dozen frames so it does not hunt.
class RenderScale {
 public:
  static constexpr float kMin = 0.5f;
  static constexpr float kSoftwareStart = 0.75f;
  static constexpr float kStep = 0.125f;
  static constexpr int kWindow = 30;  // frames judged together

  // `fixed` in (0, 1] holds that share; 0 is automatic.
  explicit RenderScale(float fixed = 0);

  // The renderer is known: where an automatic scale starts.
  void start(bool softwareRenderer);
  float value() const { return value_; }
  bool automatic() const { return automatic_; }
  // One frame took `seconds` to draw and show; the game aims at `targetSeconds`.
  void frameTook(double seconds, double targetSeconds);

 private:
  bool automatic_ = true;
  float value_ = 1;
  double sum_ = 0;
  int frames_ = 0;
};

}  // namespace engine
