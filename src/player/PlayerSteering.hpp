#pragma once
#include "platform/assets/Sprite.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Vec.hpp"

namespace zibbly {

class SpriteRenderer;

/// Sideways steering of the character: by tilt, wrapping from one screen edge
/// to the other, or by holding the pointer, stepping toward its side.
///
/// In tilt mode on a phone whose motion sensor cannot be read (missing,
/// refused, or not reporting yet: Input::tiltByTouch) the pointer steers as
/// in manual mode and the on-screen buttons show, for as long as that lasts.
///
/// The steps are per frame (0.1 units in manual mode, the tilt in g in tilt
/// mode), not scaled by frame time: the engine's fixed 60 Hz frame keeps
/// them consistent. The step limit grows with game time since start-up, so it
/// only binds during the first seconds of the application.
class PlayerSteering : public Behaviour<PlayerSteering> {
 public:
  ZIBBLY_COMPONENT(PlayerSteering)

  Vec3 pointerWorld{};
  float leftBorder = 0;
  float rightBorder = 0;
  Sprite leftSprite;
  Sprite rightSprite;
  bool tiltSteering = true;
  Ref<SpriteRenderer> renderer;
  Ref<GameObject> manualButtons;
  Ref<GameObject> character;

  void onStart() override;
  void onUpdate() override;
  /// The character gone (the run over): the game steers by the tilt no more.
  void onDisabled() override;

 private:
  bool steeringByTouch_ = false;  // tilt mode, steered by touch for want of a sensor
};

}  // namespace zibbly
