#pragma once
#include <array>
#include <cstddef>
#include <string>

namespace zibbly {

/// The kinds of power-up item, numbered as in their tags ("ItemType0".."ItemType2").
enum class ItemKind { Propeller = 0, Rocket = 1, Score = 2 };

/// What touching an item does: carry the player straight up for a while, or
/// add points at once.
enum class ItemEffect { Flight, Score };

/// What a kind of power-up item is. The run manager draws one kind per
/// placed item, evenly; JumpPowerup acts on the row of its kind.
///
/// The energy item that raises the shield is not one of these: it is not
/// pooled or drawn per placement step but scattered once when the run is laid
/// out (GameManager::placeEnergy), carries the tag "energyy", and is taken by
/// the character's PickupCollector, which raises the shield.
struct ItemTraits {
  ItemKind kind;
  ItemEffect effect;
  /// Its picture on the course.
  const char* sprite;
  /// A flight: how long it carries the player, in seconds of game time, and
  /// what the player wears meanwhile: an object on the character with its
  /// own picture, drawn in front of the character (above 10) or behind it.
  float flightSeconds;
  const char* flightVisual;
  const char* flightSprite;
  int flightOrder;
  /// A score item: the points it adds.
  int points;
};

// A flight rises at 12 units a second of game time: the propeller cap for
// 1.2 s (14.4 units, nearly a screen) and the rocket pack for 1.6 s (19.2
// units). The view's lead limit keeps the character in sight the whole way.
inline constexpr auto kItemTraits = std::to_array<ItemTraits>({
    {ItemKind::Propeller, ItemEffect::Flight, "item_flight0", 1.2f, "flight propeller", "fx_flight0", 11, 0},
    {ItemKind::Rocket, ItemEffect::Flight, "item_flight1", 1.6f, "flight rocket", "fx_flight1", 9, 0},
    {ItemKind::Score, ItemEffect::Score, "item_score", 0.0f, nullptr, nullptr, 0, 20},
});

inline constexpr std::size_t kItemKindCount = kItemTraits.size();

constexpr std::size_t index(ItemKind k) { return static_cast<std::size_t>(k); }

/// The tag an item of this kind is placed with: "ItemType<n>".
std::string itemTag(ItemKind kind);

}  // namespace zibbly
