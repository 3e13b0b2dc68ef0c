#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Color.hpp"
#include "platform/core/Ref.hpp"
#include "platform/engine/EngineSystem.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/UiDrawCommand.hpp"

namespace zibbly {

class Button;
class Canvas;
class GameObject;
class KeyShortcut;
class Widget;

/// The interface kit's engine system: routes pointer presses to the widgets,
/// finds widgets for scenario clicks, and draws every canvas (and the
/// particle effects) through the Renderer when there is one.
///
/// Presses: only while a live EventSystem is in the scene (otherwise presses
/// pass to the world, and the first such press after a scene load is logged).
/// A press goes to the topmost raycast target under it: canvases from the
/// highest sorting order down, and inside a canvas the last widget in
/// hierarchy order. The nearest live Button at or above the hit widget (within
/// its canvas) clicks if it is interactable and no canvas group above it says
/// otherwise. Any hit consumes the press, so presses on panels never reach the
/// world objects behind them.
///
/// Keys: at the start of each frame, before anything else sees the input,
/// the keys of KeyShortcut components press their buttons or hold the pointer
/// on their widgets, and the navigation keys move a focus between the
/// buttons a press could reach:
/// - a direction key shows the focus (at first on the button whose shortcut
///   is the confirm key, the panel's main choice, else on the reachable
///   button nearest the middle of the screen), then moves it to the nearest
///   reachable button that way;
/// - the confirm key clicks the focused button while the focus shows, else it
///   works as any shortcut key (the main choice);
/// - the focus is drawn as a ring around its button. It hides when a pointer
///   presses, when its button can no longer be reached, and on a scene load,
///   so it never shows to a player who does not use the keys that move it.
class UiSystem : public EngineSystem {
 public:
  /// The keys that move the focus and press the focused button: a gamepad's.
  struct Navigation {
    Key confirm = Key::PadA;
    Key up = Key::PadUp, down = Key::PadDown, left = Key::PadLeft, right = Key::PadRight;
  };
  Navigation navigation;
  /// The focus ring's band and its edge.
  Color focusRing{1.0f, 0.82f, 0.25f, 1.0f};
  Color focusRingEdge{0.17f, 0.14f, 0.25f, 0.9f};

  const char* systemName() const override { return "ui"; }

  int pressPriority() const override { return kPressInterface; }
  bool claimPress(Engine& engine, Vec2 screen) override;
  /// The centre (screen pixels, origin bottom-left) of the topmost active
  /// widget whose object has this name: its first widget, or for a Button
  /// object without one, the button's graphic.
  std::optional<Vec2> locate(Engine& engine, const std::string& name) override;
  void frameStart(Engine& engine) override;
  void sceneLoaded(Engine& engine) override;

  /// The topmost raycast target under a screen point (origin bottom-left), or
  /// nullptr. No side effects, and no EventSystem needed.
  Widget* raycast(Engine& engine, Vec2 screen) const;
  /// The Button a press at this screen point would click now, or nullptr.
  /// No side effects.
  Button* buttonAt(Engine& engine, Vec2 screen) const;
  /// Whether a press at the centre of this button's graphic would click it.
  bool reachable(Engine& engine, const Button& button) const;
  /// The focused button while the focus shows, else nullptr.
  Button* focused() const;
  /// What the canvases draw this frame, in drawing order.
  std::vector<UiDrawCommand> drawList(Engine& engine) const;
  /// What the live particle effects draw this frame, lowest sorting order first.
  std::vector<UiDrawCommand> effectsDrawList(Engine& engine) const;
  /// The live outermost canvases, in drawing order.
  static std::vector<Canvas*> canvases(Engine& engine);
  /// Whether the drawing layers are registered with a Renderer.
  bool attachedToRenderer() const { return attached_; }

 private:
  void appendWidget(const Widget& w, std::vector<UiDrawCommand>& out) const;
  void appendFocusRing(const Widget& graphic, std::vector<UiDrawCommand>& out) const;
  void releaseHeld();
  void holdForKeys(Engine& engine, const std::vector<KeyShortcut*>& shortcuts, bool pointerPressed);
  void pressForKeys(Engine& engine, const std::vector<KeyShortcut*>& shortcuts);
  void moveFocus(Engine& engine, Vec2 direction, const std::vector<KeyShortcut*>& shortcuts);

  Ref<Button> held_;
  Ref<Button> focused_;
  bool focusShown_ = false;
  std::optional<Key> holdKey_;  // the key whose shortcut holds the pointer
  bool holding_ = false;        // the pointer is held by a key
  bool attached_ = false;
  bool warnedNoEventSystem_ = false;
};

}  // namespace zibbly
