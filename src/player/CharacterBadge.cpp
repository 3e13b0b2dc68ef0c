/*
 * Each frame compares the stored character index with the one last loaded, fetches the sprite pair
 * when they differ, and puts the left sprite on the button's image.
 */
#include "player/CharacterBadge.hpp"

#include "platform/assets/SpriteLibrary.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "shared/CharacterRoster.hpp"
#include "shared/PrefKeys.hpp"

namespace zibbly {

void CharacterBadge::onUpdate() {
  const int index = engine().prefs().getInt(prefkeys::kSelectedCharacter);
  // The index is remembered only after a successful load, so one that fails is tried again on the
  // next frame.
  if (index != loaded_.index && CharacterRoster::loadSprites(engine().sprites(), index, leftSprite, rightSprite))
    loaded_.index = index;
  Image* image = button->gameObject().getComponent<Image>();
  if (!image) throw MissingReferenceError("the badge button '" + button->gameObject().name() + "' has no image");
  image->sprite = leftSprite;
}

}  // namespace zibbly
