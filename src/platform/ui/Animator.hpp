#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Vec.hpp"
#include "platform/ui/AnimationClip.hpp"

namespace zibbly {

/// Plays keyframed clips on its own object, in game time (it follows the
/// time scale and stands still at 0).
///
/// Being enabled is what drives playback: each time the animator becomes live
/// it plays `defaultClip` (the first clip when empty) from the start, as a
/// behaviour that switches an animator on expects; while disabled it holds
/// its pose. A clip that does not loop stops on its last frame.
class Animator : public Behaviour<Animator> {
 public:
  ZIBBLY_COMPONENT(Animator)

  std::vector<AnimationClip> clips;
  std::string defaultClip;
  /// Playback rate (1 = as authored).
  float speed = 1.0f;

  /// Plays a clip from its start. Throws std::invalid_argument for a name no clip has.
  void play(const std::string& name);
  /// Stops where it is, keeping the pose.
  void stop() { state_.playing = false; }
  bool isPlaying() const { return state_.playing; }
  /// The clip last played ("" before any).
  std::string currentClip() const;
  /// Seconds into the current clip.
  float time() const { return state_.time; }

  void onEnabled() override;
  void onUpdate() override;

 private:
  void start(int index);
  void apply();

  // The running state is not copied: a clone starts from its default clip.
  struct State {
    int clip = -1;
    float time = 0.0f;
    bool playing = false;
    Vec2 appliedOffset{};
    std::string shownSprite;
    State() = default;
    State(const State&) {}
    State& operator=(const State&) { return *this; }
  } state_;
};

}  // namespace zibbly
