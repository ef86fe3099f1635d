/*
 * Filters an RGBA8 image down by one mipmap level; passing each result back in gives the whole
 * chain down to 1x1.
 */
#include "platform/render/mip_chain.h"

#include <algorithm>

namespace engine {

MipLevel halveRgba(const uint8_t* pixels, int width, int height) {
  MipLevel out;
  // An odd size drops its last column or row: width 5 gives 2, made from columns 0 to 3.
  out.width = std::max(1, width / 2);
  out.height = std::max(1, height / 2);
  out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
  const auto at = [&](int x, int y, int c) {
    return static_cast<unsigned>(pixels[(static_cast<size_t>(y) * width + x) * 4 + c]);
  };
  for (int y = 0; y < out.height; ++y) {
    // An edge of one pixel is not halved: the pair is that pixel twice.
    const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
    for (int x = 0; x < out.width; ++x) {
      const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
      uint8_t* d = &out.pixels[(static_cast<size_t>(y) * out.width + x) * 4];
      // Adding 2 rounds to nearest: 0, 0, 1, 1 gives 4 / 4 = 1.
      for (int c = 0; c < 4; ++c)
        d[c] = static_cast<uint8_t>((at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c) + 2) / 4);
    }
  }
  return out;
}

}  // namespace engine
