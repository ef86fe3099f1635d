#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/gfx/icon.h"

namespace engine {

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Bilinear, Point };

// An RGBA8 image. Row 0 is the top row, as image files store them.
class Texture : public Asset {
 public:
  static constexpr const char* kAssetType = "Texture";

  Texture() = default;
  Texture(int width, int height);  // transparent black
  // Painted by `paint` (onto transparent black) the first time its pixels are
  // read or written: a run that never draws it never pays for it.
  Texture(int width, int height, std::function<void(Texture&)> paint);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const {
    if (!painted_) paintNow();
    return pixels_;
  }
  std::vector<uint8_t>& pixels() {
    if (!painted_) paintNow();
    asPainted_ = false;
    return pixels_;
  }
  bool painted() const { return painted_; }
  // Lets the pixels go while they are what `paint` makes (nothing wrote them since),
  // to be painted again when next used: once the GPU holds them, the CPU need not.
  // False, and nothing let go, for pixels that cannot be made again.
  bool releasePixels() const;
  // Out-of-range reads give clear; out-of-range writes are ignored.
  Color pixel(int x, int y) const;
  void setPixel(int x, int y, const Color& c);

  TextureWrap wrap = TextureWrap::Repeat;
  TextureFilter filter = TextureFilter::Bilinear;

  static std::shared_ptr<Texture> solid(int width, int height, const Color& c);
  // Squares of `cell` pixels, `a` in the top-left one.
  static std::shared_ptr<Texture> checker(int width, int height, const Color& a, const Color& b, int cell);
  // From `top` on the first row to `bottom` on the last.
  static std::shared_ptr<Texture> gradient(int width, int height, const Color& top, const Color& bottom);
  // Smooth value noise blending `a` and `b`, the same for a given seed everywhere.
  static std::shared_ptr<Texture> noise(int width, int height, const Color& a, const Color& b, int cell,
                                        uint64_t seed);
  // Any PNG (grey, grey-alpha, RGB or RGBA) as RGBA8; null with the reason in `error`.
  static std::shared_ptr<Texture> loadPng(const std::string& path, std::string& error);
  bool writePng(const std::string& path) const;

 private:
  void paintNow() const;

  int width_ = 0;
  int height_ = 0;
  mutable std::vector<uint8_t> pixels_;
  std::function<void(Texture&)> paint_;
  mutable bool painted_ = !paint_;    // false: pixels_ waits for paint_
  mutable bool asPainted_ = false;  // pixels_ is what paint_ made, unwritten since
};

// Stripes: diagonal bands `cell` pixels wide. Road: noise with a painted line along
// either edge (rows run along the road) and, with `sheen`, light wet streaks.
// Planks: wood-grain noise parted by a dark seam every four cells.
enum class TextureKind { Solid, Checker, Gradient, Noise, File, Icon, Stripes, Road, Planks, Poster };

// How the asset manifest describes a texture.
struct TextureDesc {
  TextureKind kind = TextureKind::Solid;
  int width = 64;
  int height = 64;
  Color color = Color::white();   // solid; first colour of the others; icon fill
  Color color2 = Color::black();  // second colour of checker, gradient and noise; icon outline
  Color color3 = Color::black();  // road edge lines; plank seams
  int cell = 8;                   // checker square, noise cell or stripe width, pixels
  int seed = 1;                   // noise
  float sheen = 0;                // road: how strongly the wet streaks show, 0 for none
  std::string path;               // file: relative paths are taken from `baseDir`
  IconShape shape = IconShape::Heart;  // icon
  TextureWrap wrap = TextureWrap::Repeat;
  TextureFilter filter = TextureFilter::Bilinear;

  static void reflect(TypeBuilder<TextureDesc>& r) {
    r.field("kind", &TextureDesc::kind)
        .field("width", &TextureDesc::width)
        .field("height", &TextureDesc::height)
        .field("color", &TextureDesc::color)
        .field("color2", &TextureDesc::color2)
        .field("color3", &TextureDesc::color3)
        .field("cell", &TextureDesc::cell)
        .field("sheen", &TextureDesc::sheen)
        .field("seed", &TextureDesc::seed)
        .field("path", &TextureDesc::path)
        .field("shape", &TextureDesc::shape)
        .field("wrap", &TextureDesc::wrap)
        .field("filter", &TextureDesc::filter);
  }
};

// Null with the reason in `error` for a bad size or an unreadable file. Generated
// kinds are painted on first use.
std::shared_ptr<Texture> makeTexture(const TextureDesc& desc, const std::string& baseDir, std::string& error);

}  // namespace engine
