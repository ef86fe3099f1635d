/*
 * Paints icons into textures from formulas. A shape is a function that takes a point in a unit
 * square and returns the signed distance to its silhouette plus the colour wanted there, built
 * from minimums of simple distances and from colours laid over one another, the later on top.
 * paintIcon gets the function from shapeFn, calls it for each pixel and turns the distance into
 * fill, outline and alpha. Shapes keep no state between pixels.
 */
#include "platform/gfx/icon.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/reflect.h"
#include "platform/gfx/texture.h"

namespace engine {
namespace {

// The initialiser does the registering; the constant itself is not read. The numbers follow the
// order of IconShape, and a new shape also needs a case in shapeFn and, if it comes last, a change
// to isIconShape.
const bool kShapes [[maybe_unused]] = registerEnum<IconShape>(
    "IconShape", {{"Heart", 0},   {"Coin", 1},      {"Lock", 2},       {"Flag", 3},    {"Clock", 4},     {"Pause", 5},
                  {"Restart", 6}, {"ArrowLeft", 7}, {"ArrowRight", 8}, {"Brake", 9},   {"Throttle", 10}, {"Circle", 11},
                  {"Digit0", 12}, {"Digit1", 13},   {"Digit2", 14},    {"Digit3", 15}, {"Digit4", 16},   {"Digit5", 17},
                  {"Digit6", 18}, {"Digit7", 19},   {"Digit8", 20},    {"Digit9", 21}});

// Shapes live in a unit square centred on the origin, y up. The silhouettes stay
// within 0.42 of the centre so the outline band ends inside the square.
constexpr float kOutline = 0.06f;
constexpr float kStroke = 0.08f;  // half the digit stroke: 16% of the side

struct P {
  float x = 0, y = 0;
};
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(P a, float s) { return {a.x * s, a.y * s}; }
float dot(P a, P b) { return a.x * b.x + a.y * b.y; }
float length(P a) { return std::sqrt(dot(a, a)); }
P mirrored(P p) { return {std::fabs(p.x), p.y}; }  // left-right symmetric shapes read one half
P polar(float r, float degrees) { return {r * std::cos(degrees * kDeg2Rad), r * std::sin(degrees * kDeg2Rad)}; }

// Signed distances, negative inside.
float circle(P p, P c, float r) { return length(p - c) - r; }

// Projects p onto the line and clamps to the segment, so past an end the distance is to that end
// and strokes get round caps. The points must differ, as the division is by their squared
// distance.
float segment(P p, P a, P b) {
  const P pa = p - a, ba = b - a;
  const float h = clamp01(dot(pa, ba) / dot(ba, ba));
  return length(pa - ba * h);
}

// The rounding is included in `half`. With half 0.09 and r 0.06, a point 0.09 right of the centre
// gives qx = 0.06, then 0.06 - 0.06 = 0, right on the edge. The min term makes the distance
// negative deep inside.
float roundBox(P p, P c, P half, float r) {
  const float qx = std::fabs(p.x - c.x) - half.x + r, qy = std::fabs(p.y - c.y) - half.y + r;
  return length({std::max(qx, 0.0f), std::max(qy, 0.0f)}) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Unsigned distance to the arc of radius r from `from` counter-clockwise to `to`, degrees.
float arc(P p, P c, float r, float from, float to) {
  const P d = p - c;
  const float angle = std::atan2(d.y, d.x) * kRad2Deg;
  // The turn from `from` to the point, brought into 0 to 360. For an arc from 90 to 375, a point
  // at 10 degrees gives 280, within 285 and so on the arc; one at 20 gives 290 and is measured to
  // the nearer end.
  const float along = std::fmod(angle - from + 720.0f, 360.0f);
  if (along <= to - from) return std::fabs(length(d) - r);
  return std::min(length(d - polar(r, from)), length(d - polar(r, to)));
}

// Signed distance to a polygon whose corners may run either way round. Squared distances are
// compared and one root is taken at the end; an even-odd count of the edges crossed to the right
// of p decides the sign.
template <size_t N>
float polygon(P p, const std::array<P, N>& v) {
  float best = dot(p - v[0], p - v[0]);
  bool inside = false;
  for (size_t i = 0, j = N - 1; i < N; j = i++) {
    const P e = v[j] - v[i], w = p - v[i];
    const P nearest = w - e * clamp01(dot(w, e) / dot(e, e));
    best = std::min(best, dot(nearest, nearest));
    // The first test fails for level edges, so e.y is not zero in the division.
    if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < v[i].x + (p.y - v[i].y) * e.x / e.y) inside = !inside;
  }
  return inside ? -std::sqrt(best) : std::sqrt(best);
}

float smoothstep(float lo, float hi, float v) {
  const float t = clamp01((v - lo) / (hi - lo));
  return t * t * (3 - 2 * t);
}

Color withRgb(const Color& c, float r, float g, float b) { return {r, g, b, c.a}; }
Color darker(const Color& c, float by = 0.25f) { return withRgb(c, c.r * (1 - by), c.g * (1 - by), c.b * (1 - by)); }
Color lighter(const Color& c, float by) {
  return withRgb(c, c.r + (1 - c.r) * by, c.g + (1 - c.g) * by, c.b + (1 - c.b) * by);
}

// With a side of 50 pixels, pixel is 0.02, so cover gives 1 at d = -0.01, 0.5 on the edge and 0 at
// 0.01.
struct Paint {
  float pixel;  // one pixel in shape units
  Color fill, outline;
  // Share of a pixel inside the region whose distance is d, over about one pixel.
  float cover(float d) const { return clamp01(0.5f - d / pixel); }
  // Lays `colour` over `under` where the region of distance d is.
  Color over(const Color& under, const Color& colour, float d) const { return lerp(under, colour, cover(d)); }
};

// The silhouette's distance, and the colour inside it at that point.
struct Ink {
  float d;
  Color colour;
};

// Lighter toward the top, from nothing at `low` to a fifth of the way to white at `high`.
Color shine(const Color& c, float y, float low, float high) { return lighter(c, 0.2f * smoothstep(low, high, y)); }

Ink heart(P p, const Paint& k) {
  // A square standing on a corner with a disc on each upper side.
  const P q = mirrored(p);
  const float side = 0.49f, half = side * 0.5f, h = side / std::sqrt(2.0f), cy = -0.036f;
  // Turns the point 45 degrees about the square's centre, so the tilted square becomes an upright
  // box. The disc is centred on the middle of the upper right side, with half that side as its
  // radius, so it ends at the corners.
  const P r{(q.x + q.y - cy) / std::sqrt(2.0f), (q.y - cy - q.x) / std::sqrt(2.0f)};
  const float d = std::min(roundBox(r, {}, {half, half}, 0.04f), circle(q, {h * 0.5f, cy + h * 0.5f}, half));
  return {d, shine(k.fill, p.y, 0.0f, 0.35f)};
}

Ink coin(P p, const Paint& k) {
  const P q = mirrored(p);
  std::array<P, 10> star;
  // Ten corners 36 degrees apart alternate between radii 0.2 and 0.085, starting at the top: a
  // five-pointed star. It is symmetric, so the mirrored point may be used.
  for (size_t i = 0; i < star.size(); ++i) star[i] = polar(i % 2 == 0 ? 0.2f : 0.085f, 90.0f + 36.0f * i);
  const float starD = polygon(q, star) - 0.012f;
  const float shadowD = polygon(q - P{0, -0.025f}, star) - 0.012f;
  Color c = shine(k.fill, p.y, -0.1f, 0.4f);
  c = k.over(c, darker(k.fill), std::fabs(length(q) - 0.33f) - 0.025f);
  // The shadow is the same star 0.025 lower. It goes on before the star, which then covers all but
  // its lower edges.
  c = k.over(c, darker(k.fill), shadowD);
  c = k.over(c, lighter(k.fill, 0.45f), starD);
  return {circle(q, {}, 0.42f), c};
}

Ink lock(P p, const Paint& k) {
  const P q = mirrored(p);
  const float body = roundBox(q, {0, -0.19f}, {0.34f, 0.23f}, 0.09f);
  // The legs run down to y = 0, below the body's top at 0.04, so the two parts join without a gap.
  const float shackle = std::min(arc(q, {0, 0.16f}, 0.2f, 0, 180), segment(q, {0.2f, 0.16f}, {0.2f, 0})) - 0.06f;
  const float keyhole = std::min(circle(q, {0, -0.14f}, 0.065f), segment(q, {0, -0.14f}, {0, -0.29f}) - 0.03f);
  Color c = shine(darker(k.fill), p.y, 0.0f, 0.4f);
  c = k.over(c, k.outline, body - 0.03f);  // a dark seam where the shackle enters
  c = k.over(c, shine(k.fill, p.y, -0.3f, 0.04f), body);
  c = k.over(c, k.outline, keyhole);
  return {std::min(body, shackle), c};
}

Ink flag(P p, const Paint& k) {
  // The cloth waves harder away from the pole; its squares follow the wave.
  const float left = -0.31f, right = 0.4f, bottom = 0.0f, top = 0.34f;
  const float u = (p.x - left) / (right - left);
  const float amplitude = 0.04f, wave = amplitude * std::sin(2 * kPi * u);
  const float slope = amplitude * 2 * kPi * std::cos(2 * kPi * u) / (right - left);
  // Taking the wave off y straightens the cloth, so a plain box and a plain grid serve for the
  // curved shape.
  const P w{p.x, p.y - wave};
  // The shift overstates distances where the cloth is steep; the division brings them back close
  // to true, which keeps the edge blur about a pixel wide.
  const float cloth = roundBox(w, {(left + right) * 0.5f, (bottom + top) * 0.5f},
                               {(right - left) * 0.5f, (top - bottom) * 0.5f}, 0.03f) /
                      std::sqrt(1 + slope * slope);
  const float pole = std::min(segment(p, {-0.33f, -0.38f}, {-0.33f, 0.34f}) - 0.04f, circle(p, {-0.33f, 0.36f}, 0.06f));

  const int cols = 6, rows = 3;
  const float cw = (right - left) / cols, ch = (top - bottom) / rows;
  const float fx = (w.x - left) / cw, fy = (w.y - bottom) / ch;
  const float ix = std::floor(fx), iy = std::floor(fy);
  // Distance to the nearest grid line, growing toward the middle of a cell. Dark cells use -edge
  // and light ones +edge, so both reach half cover on the line and neighbouring squares blend
  // without a step.
  const float edge = std::min(cw * std::min(fx - ix, 1 - (fx - ix)), ch * std::min(fy - iy, 1 - (fy - iy)));
  // Testing against 0 rather than 1 matters left of or below the grid, where the sum can be
  // negative and -1 % 2 is -1.
  const bool dark = (static_cast<int>(ix) + static_cast<int>(iy)) % 2 != 0;
  const float lit = -0.5f * slope;  // faces tilted up catch the light
  const Color light = lit > 0 ? lighter(k.fill, 0.2f * lit) : darker(k.fill, -0.2f * lit);
  const Color cell = k.over(light, lerp(k.outline, light, 0.12f), dark ? -edge : edge);

  Color c = shine(darker(k.fill), p.y, -0.4f, 0.4f);
  c = k.over(c, shine(k.fill, p.y, 0.3f, 0.42f), circle(p, {-0.33f, 0.36f}, 0.06f));
  c = k.over(c, k.outline, cloth - 0.025f);
  c = k.over(c, cell, cloth);
  return {std::min(cloth, pole), c};
}

Ink clock(P p, const Paint& k) {
  // The mirrored q serves the symmetric parts and yields two nubs from one. The hands use p,
  // because a mirrored hour hand would also show on the left; at -30 degrees it reads four
  // o'clock.
  const P q = mirrored(p), centre{0, -0.05f};
  const float ring = circle(q, centre, 0.37f), face = circle(q, centre, 0.27f);
  const float crown =
      std::min(roundBox(q, {0, 0.37f}, {0.08f, 0.05f}, 0.03f), roundBox(q, {0, 0.31f}, {0.04f, 0.04f}, 0));
  const P side = centre + polar(0.37f, 45);
  const float nub = circle(q, side, 0.05f);
  float ticks = 1;
  for (float a : {0.0f, 90.0f, 180.0f, 270.0f})
    ticks = std::min(ticks, segment(p, centre + polar(0.2f, a), centre + polar(0.235f, a)) - 0.02f);
  const float hands = std::min({segment(p, centre, centre + P{0, 0.19f}) - 0.03f,
                                segment(p, centre, centre + polar(0.14f, -30)) - 0.03f, circle(p, centre, 0.045f)});
  Color c = shine(k.fill, p.y, -0.2f, 0.4f);
  c = k.over(c, darker(k.fill), std::min(crown, nub));
  c = k.over(c, k.outline, face - 0.025f);
  c = k.over(c, lighter(k.fill, 0.8f), face);
  c = k.over(c, darker(k.fill), ticks);
  c = k.over(c, k.outline, hands);
  return {std::min({ring, crown, nub}), c};
}

Ink pause(P p, const Paint& k) {
  return {roundBox(mirrored(p), {0.18f, 0}, {0.09f, 0.34f}, 0.06f), shine(k.fill, p.y, -0.1f, 0.34f)};
}

Ink restart(P p, const Paint& k) {
  // Clockwise: the head sits at the top and points right, into the gap.
  const P centre{0, -0.04f};
  // 375 degrees is 15 after a full turn, so the gap is the 75 degrees between there and the top,
  // where the head sits.
  const float radius = 0.26f, start = 90, end = 375;
  const float ring = arc(p, centre, radius, start, end) - 0.07f;
  const P tip = centre + polar(radius, start), along{1, 0}, out{0, 1};
  const std::array<P, 3> head{tip + out * 0.15f - along * 0.03f, tip + along * 0.17f,
                              tip - out * 0.15f - along * 0.03f};
  return {std::min(ring, polygon(p, head) - 0.03f), shine(k.fill, p.y, -0.1f, 0.4f)};
}

// Subtracting 0.07 grows the triangle and rounds its corners: the point moves from x = -0.29 to
// -0.36.
Ink arrowLeft(P p, const Paint& k) {
  const std::array<P, 3> tri{P{-0.29f, 0}, P{0.24f, -0.32f}, P{0.24f, 0.32f}};
  return {polygon(p, tri) - 0.07f, shine(k.fill, p.y, -0.1f, 0.4f)};
}

Ink arrowRight(P p, const Paint& k) { return arrowLeft({-p.x, p.y}, k); }

// Draws both pedals. A groove is given by its height and reaches grooveHalf to either side through
// the mirrored point.
Ink pedal(P p, const Paint& k, P half, float grooveHalf, std::initializer_list<float> grooves) {
  const P q = mirrored(p);
  float groove = 1;
  for (float y : grooves) groove = std::min(groove, segment(q, {0, y}, {grooveHalf, y}) - 0.025f);
  Color c = shine(k.fill, p.y, 0.0f, half.y);
  c = k.over(c, k.outline, groove);
  return {roundBox(q, {}, half, 0.1f), c};
}

Ink brake(P p, const Paint& k) { return pedal(p, k, {0.41f, 0.22f}, 0.27f, {-0.1f, 0.0f, 0.1f}); }

Ink throttle(P p, const Paint& k) { return pedal(p, k, {0.2f, 0.41f}, 0.08f, {-0.24f, -0.12f, 0.0f, 0.12f, 0.24f}); }

Ink disc(P p, const Paint& k) { return {circle(p, {}, 0.42f), shine(k.fill, p.y, 0.0f, 0.4f)}; }

// Digits: centre lines in a 0.36 x 0.6 box, stroked with round caps. Thin strokes get
// no shine, it would only grey them.
float digitLine(int digit, P p) {
  switch (digit) {
    case 0:
      // The points 0.17 away from a short upright line form a tall loop, whose top is at 0.13 +
      // 0.17 = 0.3.
      return std::fabs(segment(p, {0, -0.13f}, {0, 0.13f}) - 0.17f);
    case 1:
      return std::min({segment(p, {0.02f, 0.3f}, {0.02f, -0.3f}), segment(p, {0.02f, 0.3f}, {-0.13f, 0.17f}),
                       segment(p, {-0.13f, -0.3f}, {0.17f, -0.3f})});
    case 2: {
      // The arc's lower end, so the diagonal starts where the curve stops.
      const P bend = P{0, 0.13f} + polar(0.17f, -35);
      return std::min({arc(p, {0, 0.13f}, 0.17f, -35, 165), segment(p, bend, {-0.17f, -0.3f}),
                       segment(p, {-0.17f, -0.3f}, {0.17f, -0.3f})});
    }
    case 3:
      return std::min({arc(p, {0, 0.155f}, 0.145f, -90, 160), arc(p, {0, -0.14f}, 0.16f, -160, 90),
                       segment(p, {-0.06f, 0.015f}, {0, 0.015f})});
    case 4:
      return std::min({segment(p, {0.08f, 0.3f}, {0.08f, -0.3f}), segment(p, {0.08f, 0.3f}, {-0.18f, -0.1f}),
                       segment(p, {-0.18f, -0.1f}, {0.18f, -0.1f})});
    case 5:
      // The stem ends on the arc's 135 degree end: 0.19 * cos 135 = -0.134 and -0.11 + 0.134 =
      // 0.024. Moving one means moving the other.
      return std::min({segment(p, {0.16f, 0.3f}, {-0.13f, 0.3f}), segment(p, {-0.13f, 0.3f}, {-0.134f, 0.024f}),
                       arc(p, {0, -0.11f}, 0.19f, -145, 135)});
    case 6:
      return std::min({std::fabs(circle(p, {0, -0.12f}, 0.18f)), segment(p, {-0.18f, -0.12f}, {-0.18f, 0.12f}),
                       arc(p, {0, 0.12f}, 0.18f, 30, 180)});
    case 7:
      return std::min(segment(p, {-0.17f, 0.3f}, {0.17f, 0.3f}), segment(p, {0.17f, 0.3f}, {-0.05f, -0.3f}));
    case 8:
      return std::min(std::fabs(circle(p, {0, 0.155f}, 0.145f)), std::fabs(circle(p, {0, -0.13f}, 0.17f)));
    default:
      return digitLine(6, {-p.x, -p.y});  // 9 is 6 turned half round
  }
}

// A template because ShapeFn has no room for a digit; each instance is a plain function that
// shapeFn can return. Subtracting kStroke gives the centre line its thickness. The digits other
// than 0 and 8 are not symmetric, so they need the unmirrored point.
template <int Digit>
Ink digit(P p, const Paint& k) {
  return {digitLine(Digit, Digit == 0 || Digit == 8 ? mirrored(p) : p) - kStroke, k.fill};
}

using ShapeFn = Ink (*)(P, const Paint&);

// A value cast from outside the enum matches no case and gives null, which paintIcon passes on.
ShapeFn shapeFn(IconShape shape) {
  switch (shape) {
    case IconShape::Heart:
      return heart;
    case IconShape::Coin:
      return coin;
    case IconShape::Lock:
      return lock;
    case IconShape::Flag:
      return flag;
    case IconShape::Clock:
      return clock;
    case IconShape::Pause:
      return pause;
    case IconShape::Restart:
      return restart;
    case IconShape::ArrowLeft:
      return arrowLeft;
    case IconShape::ArrowRight:
      return arrowRight;
    case IconShape::Brake:
      return brake;
    case IconShape::Throttle:
      return throttle;
    case IconShape::Circle:
      return disc;
    case IconShape::Digit0:
      return digit<0>;
    case IconShape::Digit1:
      return digit<1>;
    case IconShape::Digit2:
      return digit<2>;
    case IconShape::Digit3:
      return digit<3>;
    case IconShape::Digit4:
      return digit<4>;
    case IconShape::Digit5:
      return digit<5>;
    case IconShape::Digit6:
      return digit<6>;
    case IconShape::Digit7:
      return digit<7>;
    case IconShape::Digit8:
      return digit<8>;
    case IconShape::Digit9:
      return digit<9>;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<Texture> paintIcon(IconShape shape, int width, int height, const Color& fill, const Color& outline) {
  const ShapeFn fn = shapeFn(shape);
  if (!fn) return nullptr;
  auto t = std::make_shared<Texture>(width, height);
  // The smaller side becomes one unit. At 64 x 32, side is 32 and x runs from (0.5 - 32) / 32 =
  // -0.984 to 0.984, so the unit square takes the middle half of the width.
  const float side = static_cast<float>(std::min(t->width(), t->height()));
  // An empty texture goes back unpainted, before 1 / side could divide by zero.
  if (side <= 0) return t;
  const Paint k{1 / side, fill, outline};
  const float cx = t->width() * 0.5f, cy = t->height() * 0.5f;
  for (int y = 0; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x) {
      // Pixel centres; the mirror of column x is column width-1-x exactly.
      const P p{(x + 0.5f - cx) / side, (cy - (y + 0.5f)) / side};
      const Ink ink = fn(p, k);
      // Subtracting kOutline widens the silhouette by its band, so alpha reaches zero half a pixel
      // beyond the band.
      const float alpha = k.cover(ink.d - kOutline);
      if (alpha <= 0) continue;
      // Outline where d is above zero, fill below, mixed over a pixel at the edge. The outer cover
      // scales alpha alone, so the colour stays straight.
      Color c = k.over(outline, ink.colour, ink.d);
      c.a *= alpha;
      t->setPixel(x, y, c);
    }
  return t;
}

}  // namespace engine
