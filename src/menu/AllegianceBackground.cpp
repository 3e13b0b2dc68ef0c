/*
 * Reads the stored side once at start and tints the camera to match. With nothing stored, or with
 * "NA", neither branch runs and the scene's own colour stays.
 */
#include "menu/AllegianceBackground.hpp"

#include "platform/engine/Camera.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "shared/PrefKeys.hpp"

namespace zibbly {

void AllegianceBackground::onStart() {
  PrefStore& prefs = engine().prefs();
  if (!prefs.has(prefkeys::kAllegiance)) return;
  const std::string vote = prefs.getString(prefkeys::kAllegiance);
  if (vote == prefkeys::kSideOstrel)
    mainCamera->backgroundColor = Color{1.0f, 0.0f, 0.0f, 1.0f};
  else if (vote == prefkeys::kSideBrindak)
    mainCamera->backgroundColor = Color{0.0f, 0.0f, 1.0f, 1.0f};
}

}  // namespace zibbly
