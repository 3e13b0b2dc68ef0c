#pragma once
#include <cstdint>

namespace zibbly {

/// The game's one random generator (xorshift128). Seeded from entropy at
/// start, or by `--seed` for repeatable runs; scene loads do not reset it.
class Random {
 public:
  Random();
  explicit Random(std::uint32_t seed) { setSeed(seed); }

  void setSeed(std::uint32_t seed);
  std::uint32_t next();

  /// Real draw, inclusive at both ends; correct for a > b; a when a == b.
  float range(float a, float b);
  /// Whole-number draw: a < b gives [a, b-1]; a == b gives a; a > b gives [b+1, a].
  int rangeInt(int a, int b);
  /// Real draw in [0, 1], both ends included.
  float value();

 private:
  std::uint32_t s_[4]{};
};

}  // namespace zibbly
