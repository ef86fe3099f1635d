#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// The next mipmap level of an RGBA8 image: half its size each way (rounded down,
// at least 1), each pixel the mean of a 2x2 block. Made on the CPU: a driver that
// rasterises in software compiles a blit pipeline for its own mipmap generation,
// which costs more at start-up than the filtering itself.
struct MipLevel {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

MipLevel halveRgba(const uint8_t* pixels, int width, int height);

}  // namespace engine
