/*
 * Holds the playable characters as one fixed table and loads a character's pair of sprites by
 * stored index, with byIndex as the bounds check that loadSprites relies on.
 */
#include "shared/CharacterRoster.hpp"

#include "platform/assets/SpriteLibrary.hpp"

namespace zibbly {

const std::array<CharacterEntry, CharacterRoster::kCount>& CharacterRoster::all() {
  // A row's position is its identity: reordering or inserting rows would give a stored index a
  // different character.
  static const std::array<CharacterEntry, kCount> roster{{
      {"left_P1", "right_P1", nullptr, 0},
      {"left", "right", "up2", kPrice},
      {"left_red", "right_red", "up3", kPrice},
      {"left_alien", "right_alien", "up4", kPrice},
      {"left_black", "right_black", "up5", kPrice},
      {"left_egg", "right_egg", "up6", kPrice},
      {"left_redZomb", "right_redZomb", "up7", kPrice},
      {"oie_18113246N1y4KJTG (1)", "oie_18113246N1y4KJTG (2)", "up8", kPrice},
      {"left_blue", "right_blue", "up9", kPrice},
  }};
  return roster;
}

std::optional<CharacterEntry> CharacterRoster::byIndex(int index) {
  // Checked before the cast, since a negative index, such as the -1 that bySlot(0) passes, would
  // become a huge std::size_t.
  if (index < 0 || index >= kCount) return std::nullopt;
  return all()[static_cast<std::size_t>(index)];
}

bool CharacterRoster::loadSprites(SpriteLibrary& sprites, int index, Sprite& left, Sprite& right) {
  const auto entry = byIndex(index);
  if (!entry) return false;
  left = sprites.load(entry->leftSprite);
  right = sprites.load(entry->rightSprite);
  return true;
}

}  // namespace zibbly
