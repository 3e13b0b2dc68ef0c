#include "platform/core/Random.hpp"

#include <algorithm>
#include <random>

namespace zibbly {

Random::Random() { setSeed(std::random_device{}()); }

void Random::setSeed(std::uint32_t seed) {
  s_[0] = seed;
  for (int i = 1; i < 4; ++i) s_[i] = 1812433253u * s_[i - 1] + 1u;
}

std::uint32_t Random::next() {
  std::uint32_t t = s_[0] ^ (s_[0] << 11);
  s_[0] = s_[1];
  s_[1] = s_[2];
  s_[2] = s_[3];
  s_[3] = s_[3] ^ (s_[3] >> 19) ^ t ^ (t >> 8);
  return s_[3];
}

float Random::value() {
  // 23 random bits times 1.192093e-7 cover [0, 1], both ends included.
  const float r = static_cast<float>(next() & 0x7FFFFFu) * 1.192093e-7f;
  return std::min(r, 1.0f);
}

float Random::range(float a, float b) {
  const float r = value();
  // The blend can round one step past its ends (range(0.1, 0.1) would not be
  // 0.1); the draw is inclusive at both ends and never beyond them.
  return std::clamp(a * r + b * (1.0f - r), std::min(a, b), std::max(a, b));
}

int Random::rangeInt(int a, int b) {
  if (a == b) return a;
  if (a < b) {
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    return static_cast<int>(a + static_cast<std::int64_t>(next() % span));
  }
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(a) - b);
  return static_cast<int>(a - static_cast<std::int64_t>(next() % span));
}

}  // namespace zibbly
