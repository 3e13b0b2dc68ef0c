#pragma once
#include <cstdint>
#include <functional>

namespace zibbly {

/// Identifies an engine object (a scene object or a component) by slot and
/// generation. A generation of 0 is the missing handle; a destroyed object's
/// slot gets a new generation, so old handles read as missing even when the
/// slot is reused.
struct HandleId {
  std::uint32_t slot = 0;
  std::uint32_t gen = 0;

  constexpr bool isNull() const { return gen == 0; }
  constexpr bool operator==(const HandleId&) const = default;
};

struct HandleIdHash {
  std::size_t operator()(HandleId h) const noexcept {
    return std::hash<std::uint64_t>{}((std::uint64_t(h.slot) << 32) | h.gen);
  }
};

}  // namespace zibbly
