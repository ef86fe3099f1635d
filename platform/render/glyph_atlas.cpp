/*
 * Rasterizes glyphs on demand into a CPU-side distance-field image and sends that image to OpenGL
 * when it has changed. load() reads the font and empties the packing, glyph() packs and caches one
 * code point, and texture() uploads. Ask for a text's glyphs before calling texture(), since a new
 * glyph reaches the GPU only with the next upload. decodeUtf8() turns a string into code points of
 * the kind glyph() takes.
 */
#include "platform/render/glyph_atlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace engine {

struct GlyphAtlas::FontData {
  stbtt_fontinfo info;
};

namespace {
// One pixel of distance changes the field by 25.6, so it falls from 128 on the outline to 0 at the
// 5 pixels of padding outside it.
constexpr float kDistanceScale = 128.0f / GlyphAtlas::kPadding;
}  // namespace

GlyphAtlas::~GlyphAtlas() {
  delete font_;
  if (texture_ && gl::DeleteTextures) gl::DeleteTextures(1, &texture_);
}

bool GlyphAtlas::load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open font " + path;
    return false;
  }
  // Far above any font; past it (or with no size at all: a folder) it is no font.
  constexpr std::streamoff kLargest = 64 << 20;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0);
  file_.assign(size > 0 && size <= kLargest ? static_cast<size_t>(size) : 0, 0);
  if (file_.empty() || !in.read(reinterpret_cast<char*>(file_.data()), size)) {
    error = "cannot read font " + path;
    return false;
  }
  delete font_;
  // stb_truetype reads from the file's bytes for as long as the font is used, so they live in
  // file_ and not in a local.
  font_ = new FontData;
  const int offset = stbtt_GetFontOffsetForIndex(file_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&font_->info, file_.data(), offset)) {
    delete font_;
    font_ = nullptr;
    error = path + " is not a TrueType font";
    return false;
  }
  // For a face of 2048 units per em this is 40 / 2048, about 0.0195 pixels per unit.
  scale_ = stbtt_ScaleForMappingEmToPixels(&font_->info, kBaseSize);
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&font_->info, &a, &d, &g);
  ascent_ = a * scale_;
  descent_ = d * scale_;
  lineGap_ = g * scale_;
  // Cached glyphs belong to the former face. The texture object is kept and its rows are
  // overwritten by the next upload.
  pixels_.clear();
  glyphs_.clear();
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  dirty_ = true;
  return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::glyph(uint32_t codepoint) {
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end()) return it->second;
  // The entry is made before anything can fail, so blanks and glyphs that do not fit are cached
  // too and not rasterized again. Map nodes do not move, so the reference holds until load()
  // clears the map.
  Glyph& g = glyphs_[codepoint];
  if (!font_) return g;
  const int index = stbtt_FindGlyphIndex(&font_->info, static_cast<int>(codepoint));
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&font_->info, index, &advance, &bearing);
  g.advance = advance * scale_;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* sdf = stbtt_GetGlyphSDF(&font_->info, scale_, index, kPadding, kOnEdge, kDistanceScale, &w, &h,
                                         &xoff, &yoff);
  // A blank such as the space has no field, but its advance is already set.
  if (!sdf) return g;
  // Glyphs fill shelves from left to right, with one empty texel between them so linear filtering
  // does not mix neighbours. At shelfX_ 1000 a glyph 30 wide needs 1031 texels, so it starts a new
  // shelf below the tallest glyph of this one.
  if (shelfX_ + w + 1 > kTextureSize) {
    shelfX_ = 0;
    shelfY_ += shelfHeight_ + 1;
    shelfHeight_ = 0;
  }
  if (w + 1 <= kTextureSize && shelfY_ + h + 1 <= kTextureSize) {
    // Rows are kept down to the one below the glyph, which filtering reads too.
    pixels_.resize(std::max(pixels_.size(), static_cast<size_t>(shelfY_ + h + 1) * kTextureSize), 0);
    for (int y = 0; y < h; ++y)
      std::memcpy(&pixels_[static_cast<size_t>(shelfY_ + y) * kTextureSize + static_cast<size_t>(shelfX_)],
                  &sdf[static_cast<size_t>(y) * w], static_cast<size_t>(w));
    const float ts = static_cast<float>(kTextureSize);
    // Rows are uploaded top first, so v grows downwards in the glyph.
    g.u0 = shelfX_ / ts;
    g.v0 = shelfY_ / ts;
    g.u1 = (shelfX_ + w) / ts;
    g.v1 = (shelfY_ + h) / ts;
    g.left = static_cast<float>(xoff);
    // stb_truetype measures y downwards from the baseline: a yoff of -33 becomes a top of 33.
    g.top = static_cast<float>(-yoff);
    g.width = static_cast<float>(w);
    g.height = static_cast<float>(h);
    g.present = true;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    dirty_ = true;
  }
  stbtt_FreeSDF(sdf, nullptr);
  return g;
}

float GlyphAtlas::kerning(uint32_t a, uint32_t b) const {
  if (!font_) return 0;
  return stbtt_GetCodepointKernAdvance(&font_->info, static_cast<int>(a), static_cast<int>(b)) * scale_;
}

GLuint GlyphAtlas::texture() {
  if (!texture_) {
    gl::GenTextures(1, &texture_);
    gl::BindTexture(GL_TEXTURE_2D, texture_);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, kTextureSize, kTextureSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  }
  // Only the rows in use are sent: the rest is never sampled, and a software
  // renderer then never touches its memory.
  if (dirty_ && !pixels_.empty()) {
    gl::BindTexture(GL_TEXTURE_2D, texture_);
    // Rows are one byte per texel with no padding between them.
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kTextureSize, static_cast<GLsizei>(pixels_.size() / kTextureSize), GL_RED,
                      GL_UNSIGNED_BYTE, pixels_.data());
  }
  dirty_ = false;
  return texture_;
}

std::vector<uint32_t> decodeUtf8(std::string_view text) {
  std::vector<uint32_t> out;
  out.reserve(text.size());
  constexpr uint32_t kReplacement = 0xFFFD;
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    int extra = 0;
    uint32_t cp = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      extra = 3;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // A sequence cut short by the end of the text gives one U+FFFD and ends the decoding.
    if (i + static_cast<size_t>(extra) >= text.size()) {
      out.push_back(kReplacement);
      break;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
      cp = cp << 6 | (c & 0x3F);
    }
    if (!ok) {
      out.push_back(kReplacement);
      // Only the lead byte is skipped, so the byte that broke the sequence is read afresh: C3 41
      // gives U+FFFD and then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

}  // namespace engine
