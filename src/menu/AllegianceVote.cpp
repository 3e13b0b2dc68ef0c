/*
 * Turns the choice into a side name and stores it, replacing an earlier vote; AllegianceBackground
 * reads it when it next starts.
 */
#include "menu/AllegianceVote.hpp"

#include "platform/engine/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "shared/PrefKeys.hpp"

namespace zibbly {

void AllegianceVote::SetAllegiance(int choice) {
  const char* side = choice == 0 ? prefkeys::kSideOstrel : choice == 1 ? prefkeys::kSideBrindak : prefkeys::kSideNone;
  engine().prefs().setString(prefkeys::kAllegiance, side);
}

}  // namespace zibbly
