#pragma once
#include "platform/ui/Image.hpp"

namespace zibbly {

/// An Image with a soft drop shadow: the background of dialogs and cards.
/// With `fillCanvas` and a translucent dark colour it dims the scene behind a
/// dialog (see makeDimmer). Defaults: white, rounded, shadow below.
class Panel : public Behaviour<Panel, Image> {
 public:
  ZIBBLY_COMPONENT(Panel)

  Panel() { cornerRadius = 48.0f; }

  /// Colour of the shadow at its core; alpha 0 draws none.
  Color shadowColor{0.0f, 0.0f, 0.0f, 0.3f};
  /// Shift of the shadow in canvas units (y up: negative is below).
  Vec2 shadowOffset{0.0f, -16.0f};
  /// How far the shadow fades out beyond the box, in canvas units.
  float shadowSoftness = 28.0f;

  /// Turns the panel into a full-view dimmer of `opacity` (no shadow, no corners).
  void makeDimmer(float opacity = 0.55f) {
    fillCanvas = true;
    color = Color{0.0f, 0.0f, 0.0f, opacity};
    cornerRadius = 0.0f;
    shadowColor.a = 0.0f;
  }
};

}  // namespace zibbly
