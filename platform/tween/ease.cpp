/*
 * Maps linear progress to eased progress and computes the punch oscillation, keeping no state
 * between calls. evaluateEase settles both ends first and then picks a formula; the flash variants
 * feed a quadratic curve into flash as its base progress. Curved formulas run in double and are
 * narrowed on return.
 */
#include "platform/tween/ease.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr double kTwoPi = 6.283185307179586;

double quadIn(double t) { return t * t; }
double quadOut(double t) { return t * (2 - t); }
// The halves meet at t = 0.5, where both give 0.5.
double quadInOut(double t) { return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }

// The elastic phase shift: an amplitude below 1 cannot reach the target, so it
// is raised to 1 and the wave starts a quarter period early.
void elasticShape(const EaseParams& p, double& a, double& period, double& s) {
  a = p.amplitude;
  // The period is a divisor later, so zero or less is replaced by 0.3.
  period = p.period > 0 ? p.period : 0.3;
  // asin(1 / a) has no real value for a below 1. At a = 1 both branches give period / 4.
  if (a < 1) {
    a = 1;
    s = period / 4;
  } else {
    s = period / kTwoPi * std::asin(1 / a);
  }
}

// Rounded, at least one, and odd: an odd count of half waves ends on the target.
int flashCount(float amplitude) {
  int n = std::max(1L, std::lround(amplitude));
  return n % 2 == 0 ? n + 1 : n;
}

// v = 1 - (1 - d)^(n b) * (1 + cos(pi n b)) / 2 over a base progress b.
double flash(double b, const EaseParams& p) {
  const double n = flashCount(p.amplitude);
  const double d = std::clamp(static_cast<double>(p.period), 0.0, 1.0);
  // With d = 0 the power stays 1 and the dips keep full depth; with d = 1 it is 0, so the result
  // is 1 throughout.
  return 1 - std::pow(1 - d, n * b) * (1 + std::cos(kTwoPi / 2 * n * b)) / 2;
}

}  // namespace

EaseParams defaultEaseParams(Ease ease) {
  switch (ease) {
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash:
      return {3, 0};
    default:
      return {1, 0.3f};
  }
}

float evaluateEase(Ease ease, float t) { return evaluateEase(ease, t, defaultEaseParams(ease)); }

float evaluateEase(Ease ease, float tf, const EaseParams& params) {
  // The formulas alone would miss the ends: OutElastic at t = 1 gives about 1.0005.
  if (tf <= 0) return 0;
  if (tf >= 1) return 1;
  const double t = tf;
  double a = 1, period = 0.3, s = 0;
  switch (ease) {
    case Ease::Linear:
      return tf;
    case Ease::InQuad:
      return static_cast<float>(quadIn(t));
    case Ease::OutQuad:
      return static_cast<float>(quadOut(t));
    case Ease::InOutQuad:
      return static_cast<float>(quadInOut(t));
    case Ease::InElastic: {
      elasticShape(params, a, period, s);
      const double u = t - 1;
      return static_cast<float>(-(a * std::pow(2.0, 10 * u) * std::sin((u - s) * kTwoPi / period)));
    }
    case Ease::OutElastic:
      elasticShape(params, a, period, s);
      return static_cast<float>(a * std::pow(2.0, -10 * t) * std::sin((t - s) * kTwoPi / period) + 1);
    case Ease::Flash:
      return static_cast<float>(flash(t, params));
    case Ease::InFlash:
      return static_cast<float>(flash(quadIn(t), params));
    case Ease::OutFlash:
      return static_cast<float>(flash(quadOut(t), params));
    case Ease::InOutFlash:
      return static_cast<float>(flash(quadInOut(t), params));
  }
  return tf;
}

float punchOffset(float uf, int vibrato, float elasticity) {
  if (uf <= 0 || uf >= 1) return 0;
  // A vibrato below 1 counts as 1, which leaves two lobes.
  const int lobes = 2 * std::max(1, vibrato);
  // For vibrato 2 and uf = 0.375, x is 1.5, k is 1 and the amplitude 0.75; the sine is 1, so the
  // result is -0.75 times the elasticity.
  const double x = static_cast<double>(uf) * lobes;
  const int k = std::min(static_cast<int>(x), lobes - 1);
  const double amplitude = 1 - static_cast<double>(k) / lobes;
  const double swing = std::sin(kTwoPi / 2 * (x - k));
  return static_cast<float>(k % 2 == 0 ? amplitude * swing : -amplitude * swing * std::clamp(elasticity, 0.0f, 1.0f));
}

}  // namespace engine
