#pragma once
#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Vec.hpp"

namespace zibbly {

/// An orthographic camera looking along +z, unrotated. `orthographicSize` is
/// half the view height in world units on a game area of `referenceAspect`
/// (width over height); the view's width is always that of the reference
/// shape, so a taller game area shows more height (a phone taller than 9:16)
/// and never more width. Screen points are pixels with the origin at the
/// bottom-left; viewport points run from (0, 0) to (1, 1) over the engine's
/// game area (the viewport above the banner's strip).
class Camera : public Behaviour<Camera> {
 public:
  ZIBBLY_COMPONENT(Camera)

  float orthographicSize = 8.0f;
  float referenceAspect = 9.0f / 16.0f;
  Color backgroundColor = Color::rgb(0x8FD3F4);
  /// The main camera is the one the renderer and pointer presses use.
  bool isMain = true;

  /// Half the view's width and height in world units.
  float halfWidth() const;
  float halfHeight() const;
  /// The view's width over its height (the game area's).
  float aspect() const;
  Vec3 viewportToWorld(Vec3 viewport) const;
  Vec3 worldToViewport(Vec3 world) const;
  Vec3 screenToWorld(Vec3 screen) const;
  Vec3 worldToScreen(Vec3 world) const;
  Vec3 screenToViewport(Vec3 screen) const;
  Vec3 viewportToScreen(Vec3 viewport) const;

  void onCreated() override;
  void onDestroyed() override;
};

}  // namespace zibbly
