#pragma once
#include <algorithm>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/input/Input.hpp"

namespace zibbly {

/// Lets keys (and a gamepad's buttons, which Input reports as keys) work the
/// widget on this object, through the paths a pointer takes. UiSystem acts on
/// them at the start of each frame.
///
/// - Press: when one of `keys` goes down, the object's Button clicks, if a
///   press at the centre of its graphic would click it now: shown, on top and
///   clickable. A key does nothing where its button is hidden or covered (by
///   a dialog, say). When several such buttons answer the same frame's keys,
///   only the one drawn on top clicks.
/// - Hold: while one of `keys` is held and the widget is shown, the pointer is
///   held at the widget's centre, exactly as a finger held there would be: it
///   presses there, stays there, and lets go with the key. The key pressed
///   last wins; a finger or mouse that holds the pointer keeps it.
class KeyShortcut : public Behaviour<KeyShortcut> {
 public:
  ZIBBLY_COMPONENT(KeyShortcut)
  unsigned repeatingHooks() const override { return 0; }

  enum class Action { Press, Hold };

  std::vector<Key> keys;
  Action action = Action::Press;

  bool uses(Key k) const { return std::find(keys.begin(), keys.end(), k) != keys.end(); }

  /// Gives `obj` a shortcut: the scene's one-line way.
  static KeyShortcut& addTo(GameObject& obj, std::vector<Key> keys, Action action = Action::Press) {
    auto& s = obj.addComponent<KeyShortcut>();
    s.keys = std::move(keys);
    s.action = action;
    return s;
  }
};

}  // namespace zibbly
