#pragma once
#include <array>
#include <bit>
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

// Inline: a particle takes four draws.
inline uint64_t Random::next() {  // xoshiro256**
  uint64_t result = std::rotl(s_[1] * 5, 7) * 9;
  uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = std::rotl(s_[3], 45);
  return result;
}

inline float Random::value() { return static_cast<float>(next() >> 40) / static_cast<float>((1ull << 24) - 1); }

inline float Random::range(float lo, float hi) { return lo + (hi - lo) * value(); }

}  // namespace engine
