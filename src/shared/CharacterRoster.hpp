#pragma once
#include <array>
#include <optional>
#include <string>

namespace zibbly {

class SpriteLibrary;
struct Sprite;

/// One playable character: its two sprites, its unlock key and its price.
struct CharacterEntry {
  const char* leftSprite;
  const char* rightSprite;
  const char* unlockKey;  // nullptr: always available
  int price;              // 0: free
};

/// The nine playable characters, indexed by the stored "playerS" value.
/// Shop slot N (1..9) is index N - 1 and is guarded by "upN" (N >= 2).
class CharacterRoster {
 public:
  static constexpr int kCount = 9;
  static constexpr int kPrice = 5000;

  /// The entry of a stored index, or nullopt when it is outside 0..8.
  static std::optional<CharacterEntry> byIndex(int index);
  /// The entry of shop slot 1..9, or nullopt.
  static std::optional<CharacterEntry> bySlot(int slot) { return byIndex(slot - 1); }
  static const std::array<CharacterEntry, kCount>& all();
  /// Loads the sprite pair of the character with this stored index, left-facing
  /// first. Returns false, touching neither sprite, when the index is outside 0..8.
  static bool loadSprites(SpriteLibrary& sprites, int index, Sprite& left, Sprite& right);
};

}  // namespace zibbly
