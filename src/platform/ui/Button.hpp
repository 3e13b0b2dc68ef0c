#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class Widget;

/// Makes its object clickable. The press is caught by the topmost raycast
/// target under the pointer (usually the button's own image, or a child of
/// the button); the nearest live Button at or above that widget then gets the
/// click. A button that is not `interactable` still catches the press (it
/// does not reach what is behind) but does not click.
///
/// A click runs the handlers named in `onClick`, in order, through
/// Engine::callHandler (the scene binds them by name), then the code
/// listeners. A name with no bound handler is logged as an error.
///
/// While the pointer that pressed it is held, the button's graphic is tinted
/// with `pressedTint`; a non-interactable button draws with `disabledTint`.
class Button : public Behaviour<Button> {
 public:
  ZIBBLY_COMPONENT(Button)

  /// The clickable flag.
  bool interactable = true;
  /// Handler names bound in the scene, run in order on each click.
  std::vector<std::string> onClick;
  /// Code callbacks, run after the named handlers.
  std::vector<std::function<void()>> listeners;
  /// The widget that shows the press; none means the first widget on this object.
  Ref<Widget> targetGraphic;
  Color pressedTint{0.75f, 0.75f, 0.75f, 1.0f};
  Color disabledTint{0.8f, 0.8f, 0.8f, 0.6f};

  void addListener(std::function<void()> fn) { listeners.push_back(std::move(fn)); }
  /// Runs the click handlers now, whatever the clickable flag says (the
  /// interface checks the flag before it calls this).
  void click();
  /// The graphic the tint applies to, or nullptr.
  Widget* graphic() const;
  /// Whether the press that clicked it is still held.
  bool isHeld() const { return held_.on; }
  /// The tint its graphic draws with now (white when idle).
  Color tint() const;

 private:
  friend class UiSystem;
  // Not copied: a clone is never held, the press belonged to the original.
  struct Held {
    bool on = false;
    Held() = default;
    Held(const Held&) {}
    Held& operator=(const Held&) { return *this; }
  } held_;
};

}  // namespace zibbly
