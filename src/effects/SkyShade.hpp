#pragma once
#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "shared/Difficulty.hpp"

namespace zibbly {

class SpriteRenderer;

/// Shades a difficulty's sky by the height of the view (the row's SkyLight),
/// on the sky's object, which rides with the camera: a long run shows where
/// it is. The shade moves in small steps, each held long enough for the
/// renderer to copy the sky once in it rather than tint it every frame.
class SkyShade : public Behaviour<SkyShade> {
 public:
  ZIBBLY_COMPONENT(SkyShade)

  /// Steps between the ground and the top of the change: at 40 over 300
  /// units, a step each 7.5 units (a few seconds of climbing), each a change
  /// of about 1.5 % or less in any channel.
  static constexpr int kSteps = 40;

  Ref<SpriteRenderer> sky;
  SkyLight light{400.0f, 0xFFFFFF, 0xFFFFFF};
  /// The height of the view where the ground is: the sky as drawn.
  float groundHeight = 0.0f;

  /// The shade at `height` world units above the ground.
  static Color shadeAt(const SkyLight& light, float height);

  void onLateUpdate() override;
};

}  // namespace zibbly
