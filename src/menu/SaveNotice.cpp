#include "menu/SaveNotice.hpp"

#include "platform/engine/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"

namespace zibbly {

void SaveNotice::onUpdate() {
  const bool unsaved = engine().prefs().readOnly();
  if (notice->activeSelf() != unsaved) notice->setActive(unsaved);
}

}  // namespace zibbly
