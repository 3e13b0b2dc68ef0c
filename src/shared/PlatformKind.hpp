#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zibbly {

/// The kinds of platform, numbered as in their tags ("TileType0".."TileType5").
enum class PlatformKind {
  Normal = 0,
  Broken = 1,
  OneTimeOnly = 2,
  Spring = 3,
  MovingHorizontal = 4,
  MovingVertical = 5
};

inline constexpr std::size_t kPlatformKindCount = 6;

constexpr std::size_t index(PlatformKind k) { return static_cast<std::size_t>(k); }

/// What a kind of platform is, apart from its authored tuning values.
struct PlatformTraits {
  PlatformKind kind;
  /// The sprite a platform of this kind wears.
  const char* sprite;
  /// The strength of the jump it gives the player who lands on it.
  float jumpStrength;
  /// Whether it starts to fall when landed on, and whether that plays the falling sound.
  bool falls;
  bool fallSound;
  /// The axis it sweeps along: 0 none, 'x' or 'y'.
  char sweepAxis;
};

inline constexpr std::array<PlatformTraits, kPlatformKindCount> kPlatformTraits{{
    {PlatformKind::Normal, "tile_normal", 1.0f, false, false, 0},
    {PlatformKind::Broken, "tile_broken", 1.0f, true, true, 0},
    {PlatformKind::OneTimeOnly, "tile_onetime", 1.0f, true, false, 0},
    {PlatformKind::Spring, "tile_spring", 1.5f, false, false, 0},
    {PlatformKind::MovingHorizontal, "tile_moving_h", 1.0f, false, false, 'x'},
    {PlatformKind::MovingVertical, "tile_moving_v", 1.0f, false, false, 'y'},
}};

constexpr const PlatformTraits& traitsOf(PlatformKind k) { return kPlatformTraits[index(k)]; }

/// The tag a platform of this kind is placed with: "TileType<n>".
std::string platformTag(PlatformKind kind);
/// The kind a platform tag names: "TileType" and one digit 0..5, nothing more;
/// nullopt for any other tag.
std::optional<PlatformKind> platformKindFromTag(std::string_view tag);

}  // namespace zibbly
