#include "platform/gfx/poster.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/texture.h"

namespace engine {
namespace {

struct P {
  float x = 0, y = 0;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(P a, float s) { return {a.x * s, a.y * s}; }
float dot(P a, P b) { return a.x * b.x + a.y * b.y; }
float length(P a) { return std::sqrt(dot(a, a)); }

float segment(P p, P a, P b) {
  const P pa = p - a, ba = b - a;
  const float h = clamp01(dot(pa, ba) / dot(ba, ba));
  return length(pa - ba * h);
}

Color mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// How much of a pixel `d` (signed distance, picture units) covers: anti-aliased
// over about one pixel.
float cover(float d, float pixel) { return clamp01(0.5f - d / pixel); }

const Color kInk{0.106f, 0.082f, 0.188f, 1};  // the outline colour of the icons
const Color kDirt{0.55f, 0.36f, 0.2f, 1};
const Color kDirtDark{0.42f, 0.26f, 0.14f, 1};
const Color kFarHill{0.42f, 0.62f, 0.45f, 1};
const Color kNearHill{0.27f, 0.5f, 0.27f, 1};
const Color kSuit{0.95f, 0.95f, 0.97f, 1};

// The bike and rider, in the bike's own frame: x forward, y up, wheels 0.11 apart
// from the middle; d is the distance to the nearest part, `ink` its colour.
struct Part {
  float d;
  Color ink;
};
Part bikeAt(P q, const Color& paint) {
  Part best{1e9f, kInk};
  auto take = [&best](float d, const Color& c) {
    if (d < best.d) best = {d, c};
  };
  const P rear{-0.11f, 0}, front{0.11f, 0};
  const float wheel = 0.055f;
  for (P hub : {rear, front}) {
    take(std::fabs(length(q - hub) - wheel) - 0.012f, kInk);  // tyre
    take(length(q - hub) - 0.012f, paint);                   // hub
  }
  take(segment(q, rear, {-0.02f, 0.05f}) - 0.012f, paint);        // swing arm
  take(segment(q, {-0.06f, 0.06f}, {0.07f, 0.065f}) - 0.02f, paint);  // tank and seat
  take(segment(q, front, {0.07f, 0.1f}) - 0.01f, kInk);           // fork
  take(segment(q, {0.07f, 0.1f}, {0.04f, 0.115f}) - 0.007f, kInk);  // bars
  // The rider, standing on the pegs, leaning over the bars.
  take(segment(q, {-0.02f, 0.03f}, {-0.03f, 0.09f}) - 0.016f, kSuit);  // legs
  take(segment(q, {-0.03f, 0.09f}, {0.02f, 0.16f}) - 0.022f, paint);   // body
  take(segment(q, {0.02f, 0.15f}, {0.05f, 0.115f}) - 0.011f, kSuit);   // arms
  take(length(q - P{0.045f, 0.195f}) - 0.03f, paint);                   // helmet
  take(segment(q, {0.05f, 0.2f}, {0.075f, 0.195f}) - 0.008f, kInk);    // visor
  return best;
}

}  // namespace

std::shared_ptr<Texture> paintPoster(int width, int height, const Color& sky, const Color& paint) {
  auto t = std::make_shared<Texture>(width, height);
  if (width <= 0 || height <= 0) return t;
  // Picture units: the height is 1, y up from the bottom edge.
  const float unit = static_cast<float>(height);
  const float pixel = 1 / unit;
  const float wide = static_cast<float>(width) / unit;
  const Color horizon = mix(sky, {1, 1, 1, 1}, 0.7f);
  const P sun{wide * 0.82f, 0.8f};
  // In mid-jump, nose up over the lip of the kicker.
  const P bike{wide * 0.6f, 0.5f};
  const float scale = 1.7f;  // the bike's own frame is drawn at a small scale
  const float tilt = 18 * kDeg2Rad, c = std::cos(tilt), s = std::sin(tilt);
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) {
      const P p{(px + 0.5f) / unit, 1 - (py + 0.5f) / unit};
      Color out = mix(horizon, sky, clamp01((p.y - 0.3f) / 0.7f));
      out = mix(out, {1, 0.93f, 0.7f, 1}, cover(length(p - sun) - 0.09f, pixel * 6));
      const float far = 0.36f + 0.05f * std::sin(p.x * 5.1f + 0.7f) + 0.03f * std::sin(p.x * 11.3f);
      out = mix(out, kFarHill, cover(p.y - far, pixel));
      const float near = 0.26f + 0.04f * std::sin(p.x * 3.3f + 2.1f);
      out = mix(out, kNearHill, cover(p.y - near, pixel));
      // The dirt road along the bottom and the kicker rising off it to the left.
      const float lip = wide * 0.42f;
      const float kicker = p.x < lip ? 0.16f + std::max(0.0f, (p.x - wide * 0.18f) / (lip - wide * 0.18f)) * 0.16f
                                     : 0.16f;
      const float ground = p.x < lip ? kicker : 0.16f;
      out = mix(out, kDirt, cover(p.y - ground, pixel));
      out = mix(out, kDirtDark, cover(std::fabs(p.y - ground + 0.012f) - 0.006f, pixel));
      // Dust behind the rear wheel, then the bike itself.
      const P rel = p - bike;
      const P q = P{rel.x * c + rel.y * s, -rel.x * s + rel.y * c} * (1 / scale);
      for (int k = 0; k < 3; ++k) {
        const P puff{-0.2f - 0.07f * static_cast<float>(k), -0.03f - 0.02f * static_cast<float>(k)};
        out = mix(out, {0.85f, 0.75f, 0.6f, 1}, 0.6f * cover(length(q - puff) - (0.025f + 0.012f * k), pixel * 3));
      }
      const Part part = bikeAt(q, paint);
      out = mix(out, kInk, cover(part.d - 0.006f, pixel / scale));
      out = mix(out, part.ink, cover(part.d, pixel / scale));
      t->setPixel(px, py, out);
    }
  return t;
}

}  // namespace engine
