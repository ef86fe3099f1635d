/*
 * Makes RGBA8 textures from descriptions, PNG files or simple patterns, and manages when their
 * pixels exist. makeTexture checks a description at once but, for generated kinds, stores a
 * function that calls generate() when the pixels are first needed. The accessors call paintNow()
 * on an unpainted texture, and two flags record whether pixels exist and whether they are still as
 * painted. releasePixels() relies on those flags to drop memory that can be rebuilt. The pattern
 * functions build a separate texture whose buffer is then moved into the waiting one.
 */
#include "platform/gfx/texture.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/random.h"
#include "platform/gfx/poster.h"

namespace engine {
namespace {

// At this limit a square texture takes 8192 x 8192 x 4 bytes, or 256 MiB.
constexpr int kMaxSide = 8192;

// The registrations run as this constant is initialised; its value is not used. The numbers must
// match the order of the enum declarations, so a new kind needs an entry here too.
const bool kEnums [[maybe_unused]] =
    registerEnum<TextureKind>(
        "TextureKind", {{"Solid", 0}, {"Checker", 1}, {"Gradient", 2}, {"Noise", 3}, {"File", 4}, {"Icon", 5}, {"Stripes", 6},
                                    {"Road", 7}, {"Planks", 8}, {"Poster", 9}}) &&
    registerEnum<TextureWrap>("TextureWrap", {{"Repeat", 0}, {"Clamp", 1}}) &&
    registerEnum<TextureFilter>("TextureFilter", {{"Bilinear", 0}, {"Point", 1}});

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

bool sizeOk(int width, int height) { return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide; }

// Eases a 0..1 fraction so that it is flat at both ends, which hides creases at noise cell
// borders: 0.25 gives 0.156 and 0.5 stays 0.5.
float smooth(float t) { return t * t * (3 - 2 * t); }

template <class F>
std::shared_ptr<Texture> painted(int width, int height, F colourAt) {
  auto t = std::make_shared<Texture>(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) t->setPixel(x, y, colourAt(x, y));
  return t;
}

std::shared_ptr<Texture> stripes(const TextureDesc& d) {
  // Keeps a zero or negative cell from reaching the division below.
  const int cell = std::max(1, d.cell);
  return painted(d.width, d.height, [&](int x, int y) { return ((x + y) / cell) % 2 == 0 ? d.color : d.color2; });
}

std::shared_ptr<Texture> road(const TextureDesc& d) {
  // Going through 32 bits unsigned keeps a negative seed from filling the upper half, and seed + 1
  // below cannot wrap: -1 becomes 4294967295, then 4294967296.
  const uint64_t seed = static_cast<uint32_t>(d.seed);
  auto speckle = Texture::noise(d.width, d.height, d.color, d.color2, d.cell, seed);
  // A different seed keeps the streaks from following the speckle. The lookup at y / 6 holds one
  // row of this noise for six rows of the road.
  auto streaks = Texture::noise(d.width, d.height, Color::clear(), Color::white(), 4, seed + 1);
  const int h = d.height;
  return painted(d.width, h, [&](int x, int y) {
    // Five-row lines, four rows in from each edge; at height 32 they are rows 4 to 8 and 23 to 27.
    // Returning here keeps streaks off the paint.
    if ((y >= 4 && y < 9) || (y >= h - 9 && y < h - 4)) return d.color3;
    Color c = speckle->pixel(x, y);
    // Streaks stretched along the road where the noise peaks.
    if (d.sheen > 0 && streaks->pixel(x, y / 6).r > 0.8f) c = lerp(c, Color{154 / 255.0f, 163 / 255.0f, 173 / 255.0f, 1}, d.sheen);
    return c;
  });
}

std::shared_ptr<Texture> planks(const TextureDesc& d) {
  auto grain = Texture::noise(d.width, d.height, d.color, d.color2, d.cell, static_cast<uint32_t>(d.seed));
  // The seam takes the first two rows of each period; a cell of 2 gives a period of 8.
  const int every = std::max(1, d.cell) * 4;
  return painted(d.width, d.height, [&](int x, int y) { return y % every < 2 ? d.color3 : grain->pixel(x, y); });
}

}  // namespace

// Negative sizes become 0, and the product is taken in size_t so large sides do not overflow int.
// With no paint function, painted_ starts out true.
Texture::Texture(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

// Leaves pixels_ empty. painted_ is initialised from paint_, which is declared before it, so the
// order of those members matters.
Texture::Texture(int width, int height, std::function<void(Texture&)> paint)
    : width_(std::max(0, width)), height_(std::max(0, height)), paint_(std::move(paint)) {}

// painted_ is set first because paint_ itself calls pixels() or setPixel() on this texture, which
// would otherwise come back here without end. asPainted_ is set last because those same writes
// clear it.
void Texture::paintNow() const {
  painted_ = true;
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
  paint_(const_cast<Texture&>(*this));
  asPainted_ = true;
}

bool Texture::releasePixels() const {
  if (!painted_ || !asPainted_) return false;
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  // References obtained from pixels() see an empty vector afterwards.
  std::vector<uint8_t>().swap(pixels_);
  painted_ = false;
  return true;
}

Color Texture::pixel(int x, int y) const {
  // Checked before painting, so a read outside the image does not trigger the work.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  if (!painted_) paintNow();
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::setPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  if (!painted_) paintNow();
  // Must follow paintNow(), which sets this flag to true; otherwise the write could be thrown away
  // by releasePixels().
  asPainted_ = false;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = toByte(c.r);
  p[1] = toByte(c.g);
  p[2] = toByte(c.b);
  p[3] = toByte(c.a);
}

std::shared_ptr<Texture> Texture::solid(int width, int height, const Color& c) {
  auto t = std::make_shared<Texture>(width, height);
  for (int y = 0; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x) t->setPixel(x, y, c);
  return t;
}

std::shared_ptr<Texture> Texture::checker(int width, int height, const Color& a, const Color& b, int cell) {
  cell = std::max(1, cell);
  auto t = std::make_shared<Texture>(width, height);
  for (int y = 0; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x) t->setPixel(x, y, ((x / cell + y / cell) % 2 == 0) ? a : b);
  return t;
}

std::shared_ptr<Texture> Texture::gradient(int width, int height, const Color& top, const Color& bottom) {
  auto t = std::make_shared<Texture>(width, height);
  for (int y = 0; y < t->height(); ++y) {
    // Divides by height - 1 so the last row gets exactly the bottom colour; a single row takes the
    // top colour instead of dividing by zero.
    const float f = t->height() > 1 ? static_cast<float>(y) / static_cast<float>(t->height() - 1) : 0.0f;
    const Color c = lerp(top, bottom, f);
    for (int x = 0; x < t->width(); ++x) t->setPixel(x, y, c);
  }
  return t;
}

std::shared_ptr<Texture> Texture::noise(int width, int height, const Color& a, const Color& b, int cell,
                                        uint64_t seed) {
  cell = std::max(1, cell);
  auto t = std::make_shared<Texture>(width, height);
  // A wrapping lattice, so the texture tiles when repeated.
  const int gw = std::max(1, (t->width() + cell - 1) / cell);
  // Rounded up so a cut-off cell still has its lattice row: height 23 with cell 5 gives 5.
  const int gh = std::max(1, (t->height() + cell - 1) / cell);
  Random rng(seed);
  std::vector<float> lattice(static_cast<size_t>(gw) * gh);
  // All lattice values are drawn before any pixel, in a fixed order, so the result depends on the
  // seed and the grid size alone.
  for (float& v : lattice) v = rng.value();
  // Indices past the end wrap to the start: with width 32 and cell 8 there are 4 columns, and
  // column 4 reads column 0.
  auto at = [&](int gx, int gy) { return lattice[static_cast<size_t>(gy % gh) * gw + gx % gw]; };
  for (int y = 0; y < t->height(); ++y)
    for (int x = 0; x < t->width(); ++x) {
      const int gx = x / cell, gy = y / cell;
      // Position inside the cell, eased: x = 10 with cell 8 is in cell 1 at 2/8 = 0.25, giving
      // 0.156.
      const float fx = smooth(static_cast<float>(x % cell) / cell), fy = smooth(static_cast<float>(y % cell) / cell);
      const float top = at(gx, gy) + (at(gx + 1, gy) - at(gx, gy)) * fx;
      const float bottom = at(gx, gy + 1) + (at(gx + 1, gy + 1) - at(gx, gy + 1)) * fx;
      t->setPixel(x, y, lerp(a, b, top + (bottom - top) * fy));
    }
  return t;
}

std::shared_ptr<Texture> Texture::loadPng(const std::string& path, std::string& error) {
  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels makes the decoder expand grey and RGB data; channels receives the file's
  // own count and is not used.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot read image");
    return nullptr;
  }
  std::shared_ptr<Texture> t;
  if (sizeOk(w, h)) {
    t = std::make_shared<Texture>(w, h);
    std::copy(data, data + t->pixels().size(), t->pixels().begin());
  } else {
    error = path + ": image of " + std::to_string(w) + "x" + std::to_string(h) + " is too large";
  }
  // Reached for accepted and oversized images alike, as the decoder's buffer must be freed either
  // way.
  stbi_image_free(data);
  return t;
}

bool Texture::writePng(const std::string& path) const {
  if (width_ <= 0 || height_ <= 0) return false;
  // Uses the const pixels(), so saving paints a waiting texture but does not mark it as written.
  return stbi_write_png(path.c_str(), width_, height_, 4, pixels().data(), width_ * 4) != 0;
}

namespace {

// Called from the stored paint function, after makeTexture has checked the size and kind. File
// textures are loaded elsewhere and do not come through here.
std::shared_ptr<Texture> generate(const TextureDesc& desc) {
  switch (desc.kind) {
    case TextureKind::Checker:
      return Texture::checker(desc.width, desc.height, desc.color, desc.color2, desc.cell);
    case TextureKind::Gradient:
      return Texture::gradient(desc.width, desc.height, desc.color, desc.color2);
    case TextureKind::Noise:
      return Texture::noise(desc.width, desc.height, desc.color, desc.color2, desc.cell,
                            static_cast<uint64_t>(static_cast<uint32_t>(desc.seed)));
    case TextureKind::Stripes:
      return stripes(desc);
    case TextureKind::Road:
      return road(desc);
    case TextureKind::Planks:
      return planks(desc);
    case TextureKind::Poster:
      return paintPoster(desc.width, desc.height, desc.color, desc.color2);
    case TextureKind::Icon:
      return paintIcon(desc.shape, desc.width, desc.height, desc.color, desc.color2);
    default:
      return Texture::solid(desc.width, desc.height, desc.color);
  }
}

}  // namespace

// Everything that can be refused is refused here, because deferred painting has no error to
// return. For a file, width and height in the description are ignored and the limit is applied to
// the image's own size.
std::shared_ptr<Texture> makeTexture(const TextureDesc& desc, const std::string& baseDir, std::string& error) {
  std::shared_ptr<Texture> t;
  if (desc.kind == TextureKind::File) {
    if (desc.path.empty()) {
      error = "a file texture needs a path";
      return nullptr;
    }
    std::filesystem::path p(desc.path);
    if (p.is_relative() && !baseDir.empty()) p = std::filesystem::path(baseDir) / p;
    t = Texture::loadPng(p.string(), error);
  } else if (!sizeOk(desc.width, desc.height)) {
    error = "texture size " + std::to_string(desc.width) + "x" + std::to_string(desc.height) + " is outside 1.." +
            std::to_string(kMaxSide);
    return nullptr;
  } else if (desc.kind == TextureKind::Icon && !isIconShape(desc.shape)) {
    error = "unknown icon shape " + std::to_string(static_cast<int>(desc.shape));
    return nullptr;
  } else if (desc.kind > TextureKind::Poster || desc.kind < TextureKind::Solid) {
    error = "unknown texture kind " + std::to_string(static_cast<int>(desc.kind));
    return nullptr;
  } else {
    // Captures the description by value, since painting may happen long after the caller's copy is
    // gone, and again after a release. The generated buffer has the same dimensions, so it can
    // replace this one whole.
    t = std::make_shared<Texture>(desc.width, desc.height, [desc](Texture& out) {
      if (auto made = generate(desc)) out.pixels() = std::move(made->pixels());
    });
  }
  if (t) {
    t->wrap = desc.wrap;
    t->filter = desc.filter;
  }
  return t;
}

}  // namespace engine
