/*
 * Expands a seed into generator state, maps draws onto integer ranges and holds the shared
 * instance.
 */
#include "platform/core/random.h"

namespace engine {
namespace {

uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

}  // namespace

void Random::setSeed(uint64_t seed) {
  // splitmix advances seed by reference, so the four words differ and the state is never all zero,
  // where xoshiro would stick.
  for (auto& s : s_) s = splitmix(seed);
}

int Random::range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened first, as hi - lo can overflow int: -2000000000 to 2000000000 spans 4000000000.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  return static_cast<int>(lo + static_cast<int64_t>(next() % span));
}

Random& Random::global() {
  // Built on first call with the default seed 1.
  static Random r;
  return r;
}

}  // namespace engine
