#pragma once
#include <SDL_rect.h>

#include "platform/core/Component.hpp"
#include "platform/core/Vec.hpp"

namespace zibbly {

class Canvas;

/// The base of every drawable interface element (Image, Panel, Text): a box
/// of `size` canvas units centred on its object's position. The object's
/// scale relative to the canvas object scales the box (a negative x scale
/// mirrors an image).
///
/// A widget is drawn and hit only when it is live and under a live canvas;
/// widgets draw in hierarchy order (an object before its children, earlier
/// siblings before later ones), so later ones are on top.
class Widget : public Component {
 public:
  /// Width and height in canvas units.
  Vec2 size{100.0f, 100.0f};
  /// How far the box stands from its object's position, in canvas units: a
  /// button whose object must land on a given height (a slide's target) can
  /// show a little above or below it.
  Vec2 offset{};
  /// Whether the widget catches presses (and so keeps them from the world
  /// objects behind it). A press goes to the topmost raycast target under it.
  bool raycastTarget = true;
  /// Covers the whole viewport whatever its position and size (backgrounds,
  /// the dimmer behind a dialog).
  bool fillCanvas = false;

  /// The outermost canvas this widget is under, or nullptr.
  Canvas* canvas() const;
  /// Centre of the box in canvas units (moved to an edge by a UiAnchor above it).
  Vec2 canvasCenter() const;
  /// Size of the box in canvas units, scale applied (always >= 0).
  Vec2 canvasSize() const;
  /// The box in viewport pixels, origin at the top-left; empty when the
  /// widget is under no canvas.
  SDL_FRect screenRect() const;
  /// Whether a screen point (pixels, origin at the bottom-left, as Input
  /// gives them) lies in the box, edges included.
  bool containsScreenPoint(Vec2 screenBottomLeft) const;
  /// The opacity the canvas groups above give this widget (0..1).
  float groupAlpha() const;
  /// Whether the object's scale relative to the canvas mirrors it.
  bool mirrored() const;
};

}  // namespace zibbly
