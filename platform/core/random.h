#pragma once
#include <cstdint>

namespace engine {

// Seedable random numbers with our own distributions, so a seed gives the same
// sequence on every machine and standard library.
class Random {
 public:
  explicit Random(uint64_t seed = 1) { setSeed(seed); }
  void setSeed(uint64_t seed);
  uint64_t next();
  // [lo, hi) for integers (hi <= lo gives lo); [lo, hi] for floats.
  int range(int lo, int hi);
  float range(float lo, float hi);
  float value();  // [0, 1]

  static Random& global();

 private:
  uint64_t s_[4];
};

}  // namespace engine
