#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Vec.hpp"

namespace zibbly {

class GameObject;

/// The root of an interface: its object's subtree holds the widgets.
///
/// Canvas units: a reference resolution (1080 x 1920 by default) with the
/// origin at the centre of the view, y up. A widget's position in canvas units
/// is its world position relative to the canvas object; keep the canvas object
/// at the origin with scale 1, and widget world positions ARE canvas positions
/// (the settings slide-in's target heights rely on that).
///
/// The canvas scales uniformly to the engine's interface area (the game
/// area, less a phone's notch) so that the reference area fits inside it,
/// centred (540 x 960 gives 0.5). On a taller area the widgets under a
/// UiAnchor move to its top or bottom edge by edgeSpare().
///
/// Canvases draw in ascending `sortingOrder` (equal orders in creation
/// order); the last drawn is the first to receive a press. A canvas inside
/// another canvas's subtree is just part of the outer one.
class Canvas : public Behaviour<Canvas> {
 public:
  ZIBBLY_COMPONENT(Canvas)

  Vec2 referenceResolution{1080.0f, 1920.0f};
  int sortingOrder = 0;

  /// Viewport pixels per canvas unit.
  float scaleFactor() const;
  /// Canvas units -> viewport pixels with the origin at the top-left (drawing).
  Vec2 canvasToScreen(Vec2 canvasPoint) const;
  /// Viewport pixels with the origin at the bottom-left (Input) -> canvas units.
  Vec2 screenToCanvas(Vec2 screenBottomLeft) const;
  /// A world position under this canvas -> canvas units.
  Vec2 worldToCanvas(Vec3 world) const;
  /// How far, in canvas units, the interface area reaches above the top of
  /// the reference area (and below its bottom): 0 unless the area is taller
  /// than the reference shape.
  float edgeSpare() const;
  /// The canvas-units size of the whole viewport (larger than the reference
  /// area when the viewport's aspect differs or a strip is reserved).
  Vec2 viewportInCanvasUnits() const;

  /// The outermost canvas at or above `obj` (enabled or not), or nullptr.
  static Canvas* rootOf(const GameObject& obj);
};

}  // namespace zibbly
