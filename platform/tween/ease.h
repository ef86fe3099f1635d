#pragma once

namespace engine {

// Ease curves map a tween's linear progress t in [0, 1] to an eased progress.
// Every curve gives exactly 0 at t <= 0 and exactly 1 at t >= 1.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,     // the default of every tween but the punch
  InOutQuad,
  InElastic,
  OutElastic,
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
};

// Shape parameters and the curves inside (0, 1):
//   InQuad t^2, OutQuad t (2 - t), InOutQuad 2 t^2 below a half, 1 - 2 (1 - t)^2 above.
//   Elastic, the classic curves, amplitude a (default 1) and period p (default 0.3); an
//   amplitude below 1 cannot reach the target and reads as 1 with s = p / 4,
//   otherwise s = p / (2 pi) asin(1 / a):
//     InElastic  -a 2^(10 (t - 1)) sin((t - 1 - s) 2 pi / p)
//     OutElastic  a 2^(-10 t) sin((t - s) 2 pi / p) + 1
//   Flash, amplitude n = the number of flashes (rounded, raised to the next odd
//   number so the curve lands on the target; default 3) and period d = the decay
//   of the dips, 0..1 (default 0), over a base progress b (t for Flash, InQuad,
//   OutQuad and InOutQuad of t for InFlash, OutFlash and InOutFlash):
//     1 - (1 - d)^(n b) (1 + cos(pi n b)) / 2
//   so the value sweeps to the target and back n times, ending on it.
struct EaseParams {
  float amplitude;
  float period;
};

EaseParams defaultEaseParams(Ease ease);
float evaluateEase(Ease ease, float t);
float evaluateEase(Ease ease, float t, const EaseParams& params);

// The punch oscillation at progress u in [0, 1], as a multiple of the punch
// vector: 2 x vibrato equal lobes; lobe k swings to (1 - k / (2 x vibrato)) of the
// punch, outward lobes outward and rebound lobes inward scaled by elasticity.
// Zero at both ends.
float punchOffset(float u, int vibrato, float elasticity);

}  // namespace engine
