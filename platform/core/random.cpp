/*
 * Produces a repeatable stream of 64-bit numbers from four words of state and maps it to integers
 * and floats. setSeed fills the state, and each draw then advances it.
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

uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::setSeed(uint64_t seed) {
  // splitmix advances seed on each pass, so even seed 0 gives four different words. An all-zero
  // state would make next() return 0 forever.
  for (auto& s : s_) s = splitmix(seed);
}

uint64_t Random::next() {  // xoshiro256**
  uint64_t result = rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int Random::range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened first because hi - lo can overflow an int.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  return static_cast<int>(lo + static_cast<int64_t>(next() % span));
}

float Random::value() { return static_cast<float>(next() >> 40) / static_cast<float>((1ull << 24) - 1); }

float Random::range(float lo, float hi) { return lo + (hi - lo) * value(); }

Random& Random::global() {
  static Random r;
  return r;
}

}  // namespace engine
