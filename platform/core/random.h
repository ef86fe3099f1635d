#pragma once
#include <array>
#include <cstddef>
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

  // The whole generator, so a run can be resumed exactly where another one stood.
  using State = std::array<uint64_t, 4>;
  State state() const { return {s_[0], s_[1], s_[2], s_[3]}; }
  void setState(const State& s) {
    for (size_t i = 0; i < 4; ++i) s_[i] = s[i];
  }

 private:
  uint64_t s_[4];
};

}  // namespace engine
