#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/UiDrawCommand.hpp"

namespace zibbly {

class Button;
class Canvas;
class GameObject;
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
class UiSystem : public EngineSystem {
 public:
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
  void releaseHeld();

  Ref<Button> held_;
  bool attached_ = false;
  bool warnedNoEventSystem_ = false;
};

}  // namespace zibbly
