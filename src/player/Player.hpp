#pragma once
#include <string>

#include "platform/assets/Sprite.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class RunState;
class SoundBank;
class SpriteRenderer;

/// The character's body: its look, its jumps, the floor and back-key ends of
/// the run, and the two jump effects switched by name.
class Player : public Behaviour<Player> {
 public:
  ZIBBLY_COMPONENT(Player)

  /// Upward impulse of a jump of strength 1 (the body leaves at 16 / mass).
  static constexpr float kJumpImpulse = 16.0f;

  Ref<GameObject> manualButtons;
  /// The run it plays in: its flags and its end.
  Ref<RunState> game;
  Ref<GameObject> jumpBlue;
  Ref<GameObject> jumpOrange;
  bool tiltSteering = true;
  Sprite leftSprite;
  Sprite rightSprite;
  Ref<SoundBank> sfx;
  Ref<SpriteRenderer> renderer;

  /// Stops the body and pushes it up with an impulse of 16 * x; plays the jump sound.
  void jump(float x);
  void showJumpEffect(const std::string& name);
  void hideJumpEffect(const std::string& name);

  void onStart() override;
  void onUpdate() override;
  void onTriggerBegin(Collider2D& col) override;
};

}  // namespace zibbly
