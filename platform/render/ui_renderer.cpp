/*
 * Draws the scene's UI, the full-screen test ad and the notice banner over the frame with OpenGL.
 * Text, images and control parts are all turned into triangles that collect in batch_, and flush()
 * sends them out whenever the texture or the shader mode changes, which keeps the painting order
 * intact. A pass starts with beginScreenPass(), which sets the blending and projection the shaders
 * rely on, and has to end with flush(), or its last triangles stay in the batch. init() must have
 * succeeded before any of this, and y grows upwards in all rectangles used here.
 */
#include "platform/render/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/ads_sdk/ads_sdk.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/notices.h"
#include "platform/render/gl_vertices.h"
#include "platform/render/mat4.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_tree.h"

namespace engine {

namespace {

// The locations 0 to 4 follow the order of the sizes passed to setFloatAttributes() in init(), and
// the two must change together. aShape carries the offset from the shape's centre and its half
// size, both in pixels.
const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec2 aParam;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec2 vParam;
void main() {
  vUv = aUv;
  vColor = aColor;
  vShape = aShape;
  vParam = aParam;
  gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
)";

// One program a mode, so that no fragment pays for another mode's work: 0 draws
// the texture, 1 a signed-distance glyph (edge in param), 2 the texture inside a
// rounded rectangle (corner radius in param).
const char* kUiFs[3] = {R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)",
                        R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vParam;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  float d = texture(uTex, vUv).r;
  float w = max(fwidth(d) * 0.75, 1e-3);
  fragColor = vec4(vColor.rgb, vColor.a * smoothstep(vParam.x - w, vParam.x + w, d));
}
)",
                        R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec2 vParam;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  vec4 c = vColor * texture(uTex, vUv);
  float r = vParam.x;
  vec2 q = abs(vShape.xy) - (vShape.zw - vec2(r));
  float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
  c.a *= clamp(0.5 - dist, 0.0, 1.0);
  fragColor = c;
}
)"};

// Sampling the atlas yields 0 to 1, so the byte level that marks a glyph's outline is divided by
// 255.
constexpr float kTextEdge = GlyphAtlas::kOnEdge / 255.0f;
// Taking the outline a little outside the glyph thickens it.
constexpr float kFauxBoldEdge = (GlyphAtlas::kOnEdge - 28) / 255.0f;
// Field steps per base pixel, and the widest rim (of the font size) it reaches.
constexpr float kFieldPerPixel = GlyphAtlas::kOnEdge / static_cast<float>(GlyphAtlas::kPadding);
constexpr float kMaxOutline = 0.1f;
const Color kOrange{1.0f, 0.55f, 0.1f, 1};
const Color kGreen{0.27f, 0.78f, 0.33f, 1};
const Color kTrack{0.12f, 0.13f, 0.17f, 0.85f};

// Multiplies instead of replacing, so a colour's own transparency and the fading of its groups
// combine.
Color withAlpha(Color c, float a) {
  c.a *= a;
  return c;
}

// Tints a control's colour by its state. The order of the tests matters: disabled beats pressed,
// and pressed beats hovered.
Color stateColor(Color c, const Selectable& s, const UiPointerState& p) {
  GameObject* go = s.gameObject();
  if (!s.canInteract()) {
    // Half the colour plus a fifth of its mean is both darker and less saturated. Orange (1, 0.55,
    // 0.1) has a mean of 0.55, so its red becomes 0.5 + 0.11 = 0.61.
    const float grey = (c.r + c.g + c.b) / 3;
    return {c.r * 0.5f + grey * 0.2f, c.g * 0.5f + grey * 0.2f, c.b * 0.5f + grey * 0.2f, c.a * 0.65f};
  }
  if (p.pressed.get() == go) return {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a};
  // Moves each channel 18% of the way to white, so 0.55 becomes 0.631 and a channel within range
  // cannot pass 1.
  if (p.hovered.get() == go) return {c.r + (1 - c.r) * 0.18f, c.g + (1 - c.g) * 0.18f, c.b + (1 - c.b) * 0.18f, c.a};
  return c;
}

// Screen pixels per canvas unit for this element: the canvas's scale times the
// transform scales on the way down to it (from an element laid over the whole
// canvas, which leaves the ones above it behind).
float elementScale(const UiElement& e, float w, float h) {
  float s = e.canvas->scaleFor(w, h);
  for (const GameObject* o = e.graphic->gameObject(); o && o != e.canvas->gameObject(); o = o->parent()) {
    // Only the y scale counts, and its sign is dropped so that a mirrored element does not get a
    // negative text size.
    s *= std::fabs(o->transform().localScale().y);
    // The break comes after the multiplication, so the covering element's own scale still counts
    // and only its ancestors are left out.
    if (const auto* layout = o->getComponent<RectLayout>(); layout && layout->fillCanvas) break;
  }
  return s;
}

// Where a ray from `c` inside the unit square leaves it.
std::array<float, 2> squareExit(float cx, float cy, float angleDeg) {
  const float dx = std::cos(angleDeg * kDeg2Rad), dy = std::sin(angleDeg * kDeg2Rad);
  // Finds the smallest distance to a side the ray is heading for. The 1e-6 limits avoid dividing
  // by almost nothing when the ray runs parallel to a side. From the centre at 0 degrees, dx is 1
  // and t is 0.5, which gives the point (1, 0.5).
  float t = 1e9f;
  if (dx > 1e-6f) t = std::min(t, (1 - cx) / dx);
  if (dx < -1e-6f) t = std::min(t, -cx / dx);
  if (dy > 1e-6f) t = std::min(t, (1 - cy) / dy);
  if (dy < -1e-6f) t = std::min(t, -cy / dy);
  if (t > 1e8f) t = 0;
  // Clamping takes off rounding errors, so a point never lies slightly outside the rectangle or
  // its texture area.
  return {clamp01(cx + dx * t), clamp01(cy + dy * t)};
}

}  // namespace

UiRenderer::~UiRenderer() {
  // The GL functions are pointers filled in at run time; while they are null, no GL object can
  // have been made through them.
  if (!gl::DeleteVertexArrays) return;
  if (vao_) gl::DeleteVertexArrays(1, &vao_);
  if (vbo_) gl::DeleteBuffers(1, &vbo_);
}

// Compiles the programs and creates the vertex buffers. On failure it returns false with the
// message in `error`, before any buffer has been made.
bool UiRenderer::init(std::string& error) {
  for (size_t i = 0; i < programs_.size(); ++i)
    if (!programs_[i].build(kUiVs, kUiFs[i], error)) return false;
  gl::GenVertexArrays(1, &vao_);
  gl::GenBuffers(1, &vbo_);
  gl::BindVertexArray(vao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  // 2 + 2 + 4 + 4 + 2 floats make 14. A field added to Vertex without a matching attribute stops
  // the build here.
  static_assert(sizeof(Vertex) == 14 * sizeof(float), "the attributes cover the whole vertex");
  setFloatAttributes({2, 2, 4, 4, 2});
  gl::BindVertexArray(0);
  // A white texel leaves the colour unchanged when multiplied, so plain shapes can use the same
  // shaders as textured ones.
  white_ = Texture::solid(1, 1, Color::white());
  return true;
}

void UiRenderer::bind(GLuint texture) {
  if (texture == boundTexture_) return;
  // The vertices collected so far belong to the old texture and must be drawn before it is
  // replaced.
  flush();
  boundTexture_ = texture;
}

void UiRenderer::flush() {
  if (batch_.empty()) return;
  // batchMode_ is the mode shared by all vertices in the batch, and it doubles as the index into
  // programs_.
  programs_[static_cast<size_t>(batchMode_)].use();
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, boundTexture_);
  drawStreamed(vao_, vbo_, batch_);
  batch_.clear();
}

// Adds one corner of a triangle. The caller must have bound the texture already, and must give all
// three corners the same mode, as a change of mode flushes the batch.
void UiRenderer::vertex(float x, float y, float u, float v, const Color& c, const Shape& s) {
  const int mode = static_cast<int>(s.mode);
  if (mode != batchMode_) {
    flush();
    batchMode_ = mode;
  }
  // The offset from the shape's centre is interpolated over the triangle, which tells the
  // rounded-rectangle shader how far a fragment is from the edge.
  batch_.push_back({x, y, u, v, c.r, c.g, c.b, c.a, x - s.cx, y - s.cy, s.hw, s.hh, s.param, s.mode});
}

// Two triangles that share the diagonal from (x0, y0) to (x1, y1). There is no index buffer, so
// both of those corners are sent twice.
void UiRenderer::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c,
                      const Shape& s) {
  vertex(x0, y0, u0, v0, c, s);
  vertex(x1, y0, u1, v0, c, s);
  vertex(x1, y1, u1, v1, c, s);
  vertex(x0, y0, u0, v0, c, s);
  vertex(x1, y1, u1, v1, c, s);
  vertex(x0, y1, u0, v1, c, s);
}

void UiRenderer::rect(const ScreenRect& r, const Color& c, float radius) {
  bind(cache_.texture(white_));
  // The radius is held to half the shorter side: a 100 x 20 rectangle asked for a radius of 40
  // gets 10 and becomes a pill. Without a radius the cheaper plain program is used.
  Shape s{r.x + r.width / 2, r.y + r.height / 2, r.width / 2, r.height / 2,
          std::min(radius, std::min(r.width, r.height) / 2), radius > 0 ? 2.0f : 0.0f};
  quad(r.x, r.y, r.x + r.width, r.y + r.height, 0, 0, 1, 1, c, s);
}

void UiRenderer::line(float x0, float y0, float x1, float y1, float thickness, const Color& c) {
  bind(cache_.texture(white_));
  const float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
  // Two equal end points have no direction, and the next step would divide by zero.
  if (len <= 0) return;
  const float nx = -dy / len * thickness / 2, ny = dx / len * thickness / 2;
  const Shape s;
  vertex(x0 + nx, y0 + ny, 0, 0, c, s);
  vertex(x1 + nx, y1 + ny, 1, 0, c, s);
  vertex(x1 - nx, y1 - ny, 1, 1, c, s);
  vertex(x0 + nx, y0 + ny, 0, 0, c, s);
  vertex(x1 - nx, y1 - ny, 1, 1, c, s);
  vertex(x0 - nx, y0 - ny, 0, 1, c, s);
}

GlyphAtlas* UiRenderer::atlas(const std::shared_ptr<Font>& font, bool bold, bool& fauxBold) {
  // Bold of the built-in face is its own bold file; other faces are thickened.
  const auto regular = Font::builtin(false);
  // No font, or one without a path, means the built-in regular face.
  std::string path = font && !font->path.empty() ? font->path : regular->path;
  fauxBold = false;
  if (bold) {
    if (path == regular->path) path = Font::builtin(true)->path;
    else fauxBold = true;
  }
  // Atlases are cached by path. Each is held by its own pointer, so the address returned stays
  // valid when the list grows.
  for (auto& [p, a] : atlases_)
    if (p == path) return a.get();
  // A font that failed once is not tried again, so the file is not reopened and the warning not
  // repeated for every label in every frame.
  if (std::find(failedFonts_.begin(), failedFonts_.end(), path) != failedFonts_.end()) return nullptr;
  auto a = std::make_unique<GlyphAtlas>();
  std::string error;
  if (!a->load(path, error)) {
    Log::warning("Text: " + error + "; labels in this font are not drawn");
    failedFonts_.push_back(path);
    return nullptr;
  }
  atlases_.emplace_back(path, std::move(a));
  return atlases_.back().second.get();
}

// Wraps the text into lines first, then places them by the alignment and adds one quad per visible
// glyph. If the font cannot be loaded, nothing is drawn.
void UiRenderer::drawText(const std::string& text, const ScreenRect& r, const TextStyle& style) {
  if (text.empty() || style.color.a <= 0 || style.pixelSize <= 0) return;
  bool fauxBold = false;
  GlyphAtlas* a = atlas(style.font, style.bold, fauxBold);
  if (!a) return;
  const float s = style.pixelSize / GlyphAtlas::kBaseSize;
  const std::vector<uint32_t> cps = decodeUtf8(text);

  // A half-open range of code points and its width in pixels, without the space or line break that
  // ended it.
  struct Line {
    size_t begin, end;
    float width;
  };
  const auto advanceOf = [&](size_t i) {
    // Measuring asks the atlas for each code point except line breaks, so it also brings the
    // glyphs in before the texture is fetched further down.
    float adv = a->glyph(cps[i]).advance;
    if (i + 1 < cps.size()) adv += a->kerning(cps[i], cps[i + 1]);
    return adv * s;
  };
  // Greedy word wrap inside the rectangle; a word longer than a line stays whole.
  std::vector<Line> lines;
  size_t lineBegin = 0;
  float lineWidth = 0;
  size_t i = 0;
  // The loop also runs once at the end of the text, which closes the last line. A text ending in a
  // line break therefore gets an empty line after it.
  while (i <= cps.size()) {
    if (i == cps.size() || cps[i] == '\n') {
      lines.push_back({lineBegin, i, lineWidth});
      lineBegin = i + 1;
      lineWidth = 0;
      ++i;
      continue;
    }
    size_t wordEnd = i;
    float wordWidth = 0;
    // A run takes its leading space with it and stops before the next one: "one two" is measured
    // as "one" and " two".
    while (wordEnd < cps.size() && cps[wordEnd] != '\n' && (wordEnd == i || cps[wordEnd] != ' ')) {
      wordWidth += advanceOf(wordEnd);
      ++wordEnd;
    }
    // The space at the break is dropped from both lines. With a limit of 100, a line of 60 and a
    // run of 50 whose space is 10, the next line starts at width 40. Requiring lineWidth > 0 keeps
    // an overlong first word from leaving an empty line before it.
    if (lineWidth > 0 && cps[i] == ' ' && lineWidth + wordWidth > r.width) {
      lines.push_back({lineBegin, i, lineWidth});
      lineBegin = i + 1;
      lineWidth = wordWidth - advanceOf(i);
    } else if (lineWidth > 0 && cps[i] != ' ' && lineWidth + wordWidth > r.width) {
      lines.push_back({lineBegin, i, lineWidth});
      lineBegin = i;
      lineWidth = wordWidth;
    } else {
      lineWidth += wordWidth;
    }
    i = wordEnd;
  }

  const float lineHeight = a->lineHeight() * s;
  const float total = lineHeight * static_cast<float>(lines.size());
  const float top = alignedTop(style.alignment, r, total);

  // Every glyph of the label is in the atlas now, so its upload covers them all.
  bind(a->texture());
  const float edge = fauxBold ? kFauxBoldEdge : kTextEdge;
  // Draws the whole label once at a given distance threshold. Calling it separately for rim and
  // fill puts every rim below every letter, so no rim covers its neighbour.
  const auto glyphs = [&](const Color& color, float edgeValue) {
    const Shape shape{0, 0, 0, 0, edgeValue, 1};
    for (size_t l = 0; l < lines.size(); ++l) {
      const Line& line = lines[l];
      float pen = alignedLeft(style.alignment, r, line.width);
      // y grows upwards, so the baseline lies one ascent below the top and each further line moves
      // down by the line height.
      const float baseline = top - a->ascent() * s - lineHeight * static_cast<float>(l);
      for (size_t k = line.begin; k < line.end; ++k) {
        const GlyphAtlas::Glyph& g = a->glyph(cps[k]);
        // A glyph without a picture, such as a space, adds no quad, but the pen still moves on.
        if (g.present) {
          const float x0 = pen + g.left * s, y1 = baseline + g.top * s;
          // The atlas coordinate v1 goes with the lower edge of the glyph and v0 with the upper
          // one, hence the swapped order.
          quad(x0, y1 - g.height * s, x0 + g.width * s, y1, g.u0, g.v1, g.u1, g.v0, color, shape);
        }
        pen += advanceOf(k);
      }
    }
  };
  // The rim is the same field cut further out; the distance field ends at its padding.
  const float rim = std::min(style.outlineWidth, kMaxOutline) * GlyphAtlas::kBaseSize * kFieldPerPixel / 255.0f;
  // The rim goes first so that the letters cover its inner part. The threshold stays above 0,
  // where the empty field around a glyph would count as inside and fill the whole quad.
  if (rim > 0 && style.outlineColor.a > 0) glyphs(style.outlineColor, std::max(edge - rim, 0.02f));
  glyphs(style.color, edge);
}

// Fills a sector as a fan of triangles around a pivot in the unit square. Angles are in degrees,
// counter-clockwise from the right; `start` is where the fill begins and `range` what a full
// amount sweeps.
void UiRenderer::drawRadial(const Image& image, const ScreenRect& r, const std::array<float, 4>& uv, const Color& c) {
  float cx = 0.5f, cy = 0.5f, start = 0, range = 360;
  const int o = image.fillOrigin;
  const bool cw = image.fillClockwise;
  switch (image.fillMethod) {
    case FillMethod::Radial90: {
      // The pivot corner, followed by the direction of the diagonal that leads from it into the
      // square.
      static const float corners[4][3] = {{0, 0, 45}, {0, 1, -45}, {1, 1, -135}, {1, 0, 135}};
      // Adding 4 before the second remainder brings negative origins into 0..3 too: -1 becomes 3
      // and 5 becomes 1.
      const auto& k = corners[((o % 4) + 4) % 4];
      cx = k[0];
      cy = k[1];
      // From the diagonal to the side where the sweep begins: at the lower left corner a clockwise
      // fill starts at 45 + 45 = 90, straight up, and turns towards 0.
      start = k[2] + (cw ? 45.0f : -45.0f);
      range = 90;
      break;
    }
    case FillMethod::Radial180: {
      static const float edges[4][3] = {{0.5f, 0, 90}, {0, 0.5f, 0}, {0.5f, 1, -90}, {1, 0.5f, 180}};
      const auto& k = edges[((o % 4) + 4) % 4];
      cx = k[0];
      cy = k[1];
      start = k[2] + (cw ? 90.0f : -90.0f);
      range = 180;
      break;
    }
    default: {
      // The middles of the bottom, right, top and left sides, seen from the centre.
      static const float starts[4] = {-90, 0, 90, 180};
      start = starts[((o % 4) + 4) % 4];
      break;
    }
  }
  const float amount = clamp01(image.fillAmount);
  if (amount <= 0) return;
  const float dir = cw ? -1.0f : 1.0f;
  const float sweep = amount * range;
  // Sample at the ends and at every corner in between, so each fan triangle's
  // outer edge lies along one side of the rectangle.
  std::vector<float> rel{0, sweep};
  for (float kx : {0.0f, 1.0f})
    for (float ky : {0.0f, 1.0f}) {
      // The pivot may itself be a corner, and there is no direction from a point to itself.
      if (std::fabs(kx - cx) < 1e-6f && std::fabs(ky - cy) < 1e-6f) continue;
      const float angle = std::atan2(ky - cy, kx - cx) * kRad2Deg;
      // How far the sweep has turned when it meets this corner. Clockwise from -90, the lower left
      // corner at -135 comes after 45 degrees, so a quarter fill is split there into two
      // triangles.
      float d = std::fmod((angle - start) * dir, 360.0f);
      if (d < 0) d += 360;
      // Corners that coincide with an end of the sweep are left out, as they would only add
      // triangles without area.
      if (d > 1e-4f && d < sweep - 1e-4f) rel.push_back(d);
    }
  // The corners were visited in a fixed order, not in that of the sweep, and the fan needs
  // neighbouring angles next to each other.
  std::sort(rel.begin(), rel.end());
  // Position and texture coordinate come from the same unit-square point, so the picture is cut
  // and not distorted.
  const auto toScreen = [&](float px, float py, float& sx, float& sy, float& u, float& v) {
    sx = r.x + px * r.width;
    sy = r.y + py * r.height;
    u = uv[0] + (uv[2] - uv[0]) * px;
    v = uv[1] + (uv[3] - uv[1]) * py;
  };
  float ccx, ccy, cu, cv;
  toScreen(cx, cy, ccx, ccy, cu, cv);
  const Shape shape;
  for (size_t i = 0; i + 1 < rel.size(); ++i) {
    const auto p0 = squareExit(cx, cy, start + dir * rel[i]);
    const auto p1 = squareExit(cx, cy, start + dir * rel[i + 1]);
    float x0, y0, u0, v0, x1, y1, u1, v1;
    toScreen(p0[0], p0[1], x0, y0, u0, v0);
    toScreen(p1[0], p1[1], x1, y1, u1, v1);
    vertex(ccx, ccy, cu, cv, c, shape);
    vertex(x0, y0, u0, v0, c, shape);
    vertex(x1, y1, u1, v1, c, shape);
  }
}

void UiRenderer::drawImage(const Image& image, const ScreenRect& rIn, const Color& c, float radius) {
  ScreenRect r = rIn;
  std::array<float, 4> uv{0, 0, 1, 1};  // u0, v-bottom, u1, v-top in texture coordinates
  GLuint tex = 0;
  if (image.sprite && image.sprite->texture) {
    tex = cache_.texture(image.sprite->texture);
    const auto s = image.sprite->uvRect();
    // Turns the sprite's v range over so that the bottom comes first: {0, 0, 1, 0.5} becomes {0,
    // 0.5, 1, 1}.
    uv = {s[0], 1 - s[3], s[2], 1 - s[1]};
    if (image.preserveAspect && image.sprite->rect.width > 0 && image.sprite->rect.height > 0) {
      const float aspect = image.sprite->rect.width / image.sprite->rect.height;
      // A box too wide for the picture loses width, otherwise height, and the rest is centred. A
      // square picture in a 200 x 100 box becomes 100 x 100, moved 50 to the right.
      if (r.width / std::max(r.height, 1e-6f) > aspect) {
        const float w = r.height * aspect;
        r.x += (r.width - w) / 2;
        r.width = w;
      } else {
        const float h = r.width / aspect;
        r.y += (r.height - h) / 2;
        r.height = h;
      }
    }
  }
  bind(tex ? tex : cache_.texture(white_));
  if (image.type == ImageType::Filled) {
    const float f = clamp01(image.fillAmount);
    if (image.fillMethod == FillMethod::Horizontal || image.fillMethod == FillMethod::Vertical) {
      const bool horizontal = image.fillMethod == FillMethod::Horizontal;
      const bool fromFar = image.fillOrigin == 1;
      // The filled part as fractions of the full side: 0.25 from the far end is 0.75 to 1. The
      // texture range is cut by the same fractions, so the picture is not squeezed.
      float a0 = fromFar ? 1 - f : 0, a1 = fromFar ? 1 : f;
      ScreenRect cut = r;
      std::array<float, 4> cuv = uv;
      if (horizontal) {
        cut.x = r.x + r.width * a0;
        cut.width = r.width * (a1 - a0);
        cuv[0] = uv[0] + (uv[2] - uv[0]) * a0;
        cuv[2] = uv[0] + (uv[2] - uv[0]) * a1;
      } else {
        cut.y = r.y + r.height * a0;
        cut.height = r.height * (a1 - a0);
        cuv[1] = uv[1] + (uv[3] - uv[1]) * a0;
        cuv[3] = uv[1] + (uv[3] - uv[1]) * a1;
      }
      // The shape passed on is that of the whole image, so rounded corners stay at its real
      // corners and the cut itself is straight.
      if (cut.width > 0 && cut.height > 0)
        quad(cut.x, cut.y, cut.x + cut.width, cut.y + cut.height, cuv[0], cuv[1], cuv[2], cuv[3], c,
             {r.x + r.width / 2, r.y + r.height / 2, r.width / 2, r.height / 2, radius, radius > 0 ? 2.0f : 0.0f});
      return;
    }
    drawRadial(image, r, uv, c);
    return;
  }
  quad(r.x, r.y, r.x + r.width, r.y + r.height, uv[0], uv[1], uv[2], uv[3], c,
       {r.x + r.width / 2, r.y + r.height / 2, r.width / 2, r.height / 2,
        std::min(radius, std::min(r.width, r.height) / 2), radius > 0 ? 2.0f : 0.0f});
}

// The state a toggle, slider or scroll bar shows that its scene graphics may not:
// the tick of a toggle, and the track, fill and handle of a bare slider or bar.
void UiRenderer::drawControlExtras(GameObject& go, const ScreenRect& r, float alpha, float scale) {
  // Needs pointer_, which render() sets. The controls are tried in turn, and a toggle or bare
  // slider ends the function, so an object gets the extras of one control only.
  if (Toggle* t = go.getComponent<Toggle>()) {
    const float side = std::min(r.height, r.width) * 0.62f;
    // A toggle much wider than high is taken as a row with its box at the left end: at 300 x 100
    // the centre is 50 from the left. Others get it in the middle.
    const float cx = r.width > r.height * 1.5f ? r.x + r.height / 2 : r.x + r.width / 2;
    const float cy = r.y + r.height / 2;
    const ScreenRect box{cx - side / 2, cy - side / 2, side, side};
    const Color frame = stateColor({0.1f, 0.1f, 0.12f, 0.9f * alpha}, *t, *pointer_);
    rect(box, frame, side * 0.2f);
    const float inset = side * 0.1f;
    rect({box.x + inset, box.y + inset, side - 2 * inset, side - 2 * inset},
         stateColor({1, 1, 1, alpha}, *t, *pointer_), side * 0.15f);
    if (t->isOn) {
      const Color tick = stateColor(withAlpha(kGreen, alpha), *t, *pointer_);
      const float th = side * 0.16f;
      line(cx - side * 0.28f, cy, cx - side * 0.07f, cy - side * 0.22f, th, tick);
      // The second stroke starts a little to the left of where the first one ends, as the flat
      // line ends would otherwise leave a notch at the bend.
      line(cx - side * 0.1f, cy - side * 0.22f, cx + side * 0.3f, cy + side * 0.25f, th, tick);
    }
    return;
  }
  // A slider that has its own fill or handle is shown by those scene graphics, so nothing is
  // added.
  if (Slider* s = go.getComponent<Slider>(); s && !s->fillRect && !s->handleRect) {
    const bool vertical = isVertical(s->direction);
    // The knob's place counted from the left or bottom, which for a reversed direction is the
    // complement of the value.
    const float t = isReversed(s->direction) ? 1 - s->normalizedValue() : s->normalizedValue();
    const float thick = std::max(4.0f, (vertical ? r.width : r.height) * 0.35f);
    const ScreenRect track = vertical ? ScreenRect{r.x + r.width / 2 - thick / 2, r.y, thick, r.height}
                                      : ScreenRect{r.x, r.y + r.height / 2 - thick / 2, r.width, thick};
    rect(track, withAlpha(kTrack, alpha), thick / 2);
    ScreenRect fill = track;
    if (vertical) {
      // Undoes the complement, so the fill is as long as the value in either direction. Reversed
      // at 0.25, the knob sits at 0.75 and the fill covers 0.75 to 1, meeting it.
      fill.height = track.height * (isReversed(s->direction) ? 1 - t : t);
      if (isReversed(s->direction)) fill.y = track.y + track.height - fill.height;
    } else {
      fill.width = track.width * (isReversed(s->direction) ? 1 - t : t);
      if (isReversed(s->direction)) fill.x = track.x + track.width - fill.width;
    }
    if (fill.width > 0 && fill.height > 0) rect(fill, stateColor(withAlpha(kOrange, alpha), *s, *pointer_), thick / 2);
    const float knob = thick * 2.2f;
    const float kx = vertical ? r.x + r.width / 2 : r.x + r.width * t;
    const float ky = vertical ? r.y + r.height * t : r.y + r.height / 2;
    rect({kx - knob / 2, ky - knob / 2, knob, knob}, stateColor({1, 1, 1, alpha}, *s, *pointer_), knob / 2);
    return;
  }
  if (Scrollbar* b = go.getComponent<Scrollbar>(); b && !b->handleRect) {
    const bool vertical = isVertical(b->direction);
    const float size = clamp01(b->size);
    const float v = isReversed(b->direction) ? 1 - b->value : b->value;
    const float pad = 3 * scale;
    ScreenRect h = r;
    if (vertical) {
      h.height = r.height * size;
      // The handle travels only through the space it does not fill: 20 high in a bar of 100, it
      // sits 40 up at a value of 0.5.
      h.y = r.y + (r.height - h.height) * v;
    } else {
      h.width = r.width * size;
      h.x = r.x + (r.width - h.width) * v;
    }
    // The floor of one pixel keeps a very small handle visible once the padding is taken off on
    // both sides.
    h = {h.x + pad, h.y + pad, std::max(h.width - 2 * pad, 1.0f), std::max(h.height - 2 * pad, 1.0f)};
    rect(h, stateColor({0.85f, 0.87f, 0.92f, alpha}, *b, *pointer_), std::min(h.width, h.height) / 2);
  }
}

// Chooses the drawing by the graphic's actual type; a type not tested for here draws nothing.
// State tints apply to images only, so labels keep their colour.
void UiRenderer::drawGraphic(const UiElement& e, const Selectable* control, float scale, const UiPointerState& pointer) {
  Color c = withAlpha(e.graphic->color, e.alpha);
  if (const auto* text = dynamic_cast<const Text*>(e.graphic)) {
    drawText(text->text, e.rect,
             {text->font, text->bold, static_cast<float>(text->fontSize) * scale, text->alignment, c,
              withAlpha(text->outlineColor, e.alpha), text->outlineWidth});
  } else if (const auto* image = dynamic_cast<const Image*>(e.graphic)) {
    // A control drawn without a picture gets rounded corners and a darker lower
    // edge that it sinks into while pressed; a see-through one (disabled,
    // fading) stays flat, as its edge would show through the face.
    if (control) c = stateColor(c, *control, pointer);
    const bool plainControl = control && !image->sprite;
    const float radius = plainControl ? std::min(std::min(e.rect.width, e.rect.height) * 0.22f, 36 * scale) : 0;
    if (plainControl && c.a >= 0.99f) {
      const float lip = std::max(2.0f, e.rect.height * 0.06f);
      const bool down = pointer.pressed.get() == e.graphic->gameObject();
      // The dark slab goes down first and is tall enough for complete rounded corners, of which
      // the face then leaves only the lower strip showing.
      rect({e.rect.x, e.rect.y, e.rect.width, std::min(e.rect.height, lip + 2 * radius)},
           {c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, c.a}, radius);
      ScreenRect face = e.rect;
      // At rest the face is raised by the lip and its top stays in place; pressed, it drops to the
      // bottom. With a height of 90 and a lip of 5.4, it covers 5.4 to 90 at rest and 0 to 87.84
      // when pressed.
      face.height -= down ? lip * 0.4f : lip;
      face.y += down ? 0 : lip;
      drawImage(*image, face, c, radius);
    } else {
      drawImage(*image, e.rect, c, radius);
    }
  } else if (const auto* raw = dynamic_cast<const RawImage*>(e.graphic)) {
    const GLuint tex = raw->texture ? cache_.texture(raw->texture) : 0;
    bind(tex ? tex : cache_.texture(white_));
    quad(e.rect.x, e.rect.y, e.rect.x + e.rect.width, e.rect.y + e.rect.height, 0, 0, 1, 1, c, {});
  }
}

// Blended drawing in screen pixels from the bottom-left; the first draw binds its texture afresh.
void UiRenderer::beginScreenPass(int width, int height) {
  gl::Viewport(0, 0, width, height);
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_BLEND);
  // Alpha has its own factors so that the target collects real coverage: half-transparent over
  // opaque gives 0.5 + 0.5 = 1, where the colour factors would leave 0.75.
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const Mat4 proj = Mat4::ortho(0, static_cast<float>(width), 0, static_cast<float>(height));
  // Uniforms belong to a program, so each one needs the projection and the texture unit set
  // separately.
  for (GlProgram& p : programs_) {
    p.use();
    gl::UniformMatrix4fv(p.uniform("uProj"), 1, GL_FALSE, proj.data());
    gl::Uniform1i(p.uniform("uTex"), 0);
  }
  boundTexture_ = 0;
}

void UiRenderer::render(Engine& engine, int width, int height, const UiPointerState& pointer) {
  // This refers to the caller's object and is only dependable until render() returns.
  pointer_ = &pointer;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  beginScreenPass(width, height);

  // One object can carry several graphics; its control parts must be drawn once, over the first of
  // them.
  std::vector<const GameObject*> extrasDone;
  // There is no depth test, so the order of this list alone decides what lies on top.
  for (const UiElement& e : uiDrawList(engine, w, h)) {
    if (e.alpha <= 0 || e.rect.width <= 0 || e.rect.height <= 0) continue;
    GameObject& go = *e.graphic->gameObject();
    Selectable* control = go.getComponent<Selectable>();
    const float scale = elementScale(e, w, h);
    // Invisible graphics that only catch the pointer (faders, blockers) would cost
    // a screen of fill on a software renderer for nothing.
    if (e.graphic->color.a > 0) drawGraphic(e, control, scale, pointer);
    if (control && std::find(extrasDone.begin(), extrasDone.end(), &go) == extrasDone.end()) {
      extrasDone.push_back(&go);
      drawControlExtras(go, e.rect, e.alpha, scale);
    }
  }
  flush();
}

// Gives the button's place from the bottom left, for drawing as well as for finding it. The scale
// has a floor of 0.4, so a 320 x 180 screen gets a 44 pixel button with a margin of 12, at x 264
// and y 124.
ScreenRect UiRenderer::adCloseButton(int width, int height) {
  const float s = std::max(static_cast<float>(height) / 1080.0f, 0.4f);
  const float side = 110 * s, margin = 30 * s;
  return {static_cast<float>(width) - side - margin, static_cast<float>(height) - side - margin, side, side};
}

void UiRenderer::drawAdOverlay(Engine& engine, int width, int height, bool closeHovered) {
  auto* sdk = engine.findService<ads::AdsSdk>();
  const ads::FullScreenAd* ad = sdk ? sdk->fullScreen() : nullptr;
  // Without the service or an ad it returns before any GL state is touched.
  if (!ad) return;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float s = std::max(h / 1080.0f, 0.4f);
  beginScreenPass(width, height);

  rect({0, 0, w, h}, {0.03f, 0.04f, 0.08f, 0.96f});
  const ScreenRect card{w / 2 - 560 * s, h / 2 - 300 * s, 1120 * s, 600 * s};
  rect(card, {0.16f, 0.38f, 0.85f, 1}, 40 * s);
  const Color white = Color::white();
  drawText("Test Ad", {card.x, card.y + card.height - 190 * s, card.width, 150 * s},
           {nullptr, true, 110 * s, TextAnchor::MiddleCenter, white});
  drawText(std::string(ads::formatName(ad->format)) + "  \xC2\xB7  " + ad->adUnitId,
           {card.x, card.y + card.height - 290 * s, card.width, 80 * s},
           {nullptr, false, 40 * s, TextAnchor::MiddleCenter, {0.85f, 0.9f, 1, 1}});
  std::string status;
  if (ad->rewarded) {
    // Seconds until the reward. They are rounded up for display, so 0.3 reads as 1, and the tiny
    // amount subtracted keeps a rounding error from turning 5 into 6.
    const double left = ad->shownAt + ad->duration - engine.time().realTime;
    status = ad->rewardEarned || left <= 0 ? "Reward earned - close to collect"
                                           : "Reward in " + std::to_string(static_cast<int>(std::ceil(left - 1e-6))) + " s";
  } else {
    status = "Close the ad to go back to the game";
  }
  drawText(status, {card.x, card.y + 60 * s, card.width, 120 * s},
           {nullptr, true, 56 * s, TextAnchor::MiddleCenter, ad->rewarded ? Color{1, 0.85f, 0.3f, 1} : white});

  const ScreenRect close = adCloseButton(width, height);
  const Color base = closeHovered ? Color{0.95f, 0.3f, 0.28f, 1} : Color{0.85f, 0.18f, 0.16f, 1};
  // Half the width as the radius makes the square a circle.
  rect(close, base, close.width / 2);
  const float cx = close.x + close.width / 2, cy = close.y + close.height / 2, arm = close.width * 0.22f;
  line(cx - arm, cy - arm, cx + arm, cy + arm, close.width * 0.1f, white);
  line(cx - arm, cy + arm, cx + arm, cy - arm, close.width * 0.1f, white);
  flush();
}

void UiRenderer::drawNotice(int width, int height) {
  const std::optional<std::string> notice = Notices::showing();
  if (!notice) return;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float s = std::max(h / 1080.0f, 0.4f);
  beginScreenPass(width, height);
  // The offset from the middle is half the width under the same two limits, so the banner stays
  // centred. At 1920 x 1080 it is 1728 wide from x 96, with 30 pixels free above it.
  const ScreenRect banner{w / 2 - std::min(w * 0.45f, 900 * s), h - 210 * s, std::min(w * 0.9f, 1800 * s), 180 * s};
  rect(banner, {0.1f, 0.1f, 0.12f, 0.92f}, 24 * s);
  rect({banner.x, banner.y, 14 * s, banner.height}, {1, 0.75f, 0.2f, 1}, 7 * s);
  drawText(*notice, {banner.x + 50 * s, banner.y + 20 * s, banner.width - 80 * s, banner.height - 40 * s},
           {nullptr, false, 40 * s, TextAnchor::MiddleCenter, Color::white()});
  flush();
}

}  // namespace engine
