#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/gl_api.h"

namespace engine {

// Signed-distance glyphs of one TrueType face, packed into one texture as text
// asks for them, so one atlas draws the face crisply at every size.
class GlyphAtlas {
 public:
  static constexpr float kBaseSize = 40;  // em size in pixels the glyphs are made at
  static constexpr int kPadding = 5;      // pixels of distance field around each glyph
  static constexpr int kTextureSize = 1024;
  static constexpr unsigned char kOnEdge = 128;  // the field's value on a glyph's outline

  struct Glyph {
    bool present = false;       // false: nothing to draw (a blank, or it did not fit)
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float left = 0, top = 0;    // from the pen on the baseline, base pixels, y up
    float width = 0, height = 0;
    float advance = 0;
  };

  GlyphAtlas() = default;
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;
  ~GlyphAtlas();

  bool load(const std::string& path, std::string& error);
  const Glyph& glyph(uint32_t codepoint);
  float kerning(uint32_t a, uint32_t b) const;  // base pixels
  float ascent() const { return ascent_; }
  float lineHeight() const { return ascent_ - descent_ + lineGap_; }
  // The texture with every glyph asked for so far.
  GLuint texture();

 private:
  struct FontData;
  std::vector<unsigned char> file_;
  FontData* font_ = nullptr;
  float scale_ = 1;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  std::map<uint32_t, Glyph> glyphs_;
  std::vector<uint8_t> pixels_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  bool dirty_ = true;
  GLuint texture_ = 0;
};

// Decodes UTF-8; a malformed byte reads as U+FFFD and decoding goes on.
std::vector<uint32_t> decodeUtf8(std::string_view text);

}  // namespace engine
