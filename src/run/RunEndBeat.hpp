#pragma once
#include <functional>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class SoundBank;
class SpriteRenderer;

/// The moment between the end of a run and its game-over card, so the end
/// reads on screen: the view gives a short shake, the fall sound plays, and
/// the character tumbles out of the bottom of the view. Then the card shows.
///
/// The character itself is switched off for the beat (nothing more can touch
/// it, score or sound), and a stand-in with its picture tumbles instead:
/// from where the character was, or from the edge of the view when it had
/// already left it, it hops once and falls, flipping as it goes.
///
/// The beat counts real time, one frame at a time, so it also plays when the
/// run was ended from the pause (time scale 0) and takes as long at every
/// difficulty's pace; while a full-screen ad covers the game it waits.
class RunEndBeat : public Behaviour<RunEndBeat> {
 public:
  ZIBBLY_COMPONENT(RunEndBeat)

  /// The character, switched off when the beat starts.
  Ref<GameObject> character;
  /// The stand-in: a sprite only, inactive until the beat.
  Ref<SpriteRenderer> tumble;
  /// Plays the fall sound (silent while effects are off).
  Ref<SoundBank> sfx;
  /// Hidden when the beat starts: what must not be pressed any more (the
  /// pause button, the pause panel).
  std::vector<Ref<GameObject>> hideAtStart;

  /// Real seconds the beat lasts at least and at most (the stand-in may
  /// leave the view in between).
  float shortest = 0.7f, longest = 1.2f;
  /// The shake: its first swing in world units, and how long it lasts.
  float shakeAmount = 0.22f, shakeSeconds = 0.3f;
  /// The stand-in's hop (world units a second, upward) and its fall
  /// (units a second squared), and how often it flips.
  float hopSpeed = 8.0f, fallAcceleration = 30.0f, flipSeconds = 0.08f;

  /// Starts the beat; `then` runs once it is over. Does nothing while a
  /// beat is already on its way.
  void play(std::function<void()> then);
  bool playing() const { return playing_; }

 private:
  Routine beat(std::function<void()> then);

  bool playing_ = false;
};

}  // namespace zibbly
