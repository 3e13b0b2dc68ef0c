#pragma once
#include <array>
#include <optional>

#include "effects/EffectParticles.hpp"
#include "platform/assets/Sprite.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "shared/Difficulty.hpp"

namespace zibbly {

class EffectLayer;
class GameManager;

/// A line across the course at the height where this run passes the best
/// score of its difficulty, the best written beside it: seen coming from
/// above, climbed past, and lit up with sparkles as the run passes it.
///
/// The best is the difficulty's stored best score as it stood when the scene
/// was loaded (each run loads the scene afresh, and only runs raise it). The
/// score grows by 5 as each platform falls more than 1 unit behind the floor
/// line, which rides with the view: so the score passes the best when the
/// view's centre climbs past the platform that many recycles away, plus the
/// floor line's distance below the view and that unit. The line stands
/// there, on the course as it is laid (beyond the laid course, by the mean
/// gap between platforms); a score item, worth several platforms, brings it
/// nearer, and the line eases to each new height.
class BestHeightLine : public Behaviour<BestHeightLine> {
 public:
  ZIBBLY_COMPONENT(BestHeightLine)

  Ref<GameManager> game;
  /// The line draws behind the course; its words and burst of sparkles over it.
  Ref<EffectLayer> layer;
  Ref<EffectLayer> burstLayer;
  Sprite line, trophy, spark;

  /// The best score of the run's difficulty as the scene began; none before
  /// the run has a difficulty.
  std::optional<int> bestBeforeRun() const;
  /// Where the line stands now (world height), or none while it is not shown.
  std::optional<float> height() const;
  bool passed() const { return passed_; }

  void onStart() override;
  void onLateUpdate() override;

 private:
  /// The height the view's centre must pass for the score to pass `best`.
  float heightOfBest(const GameManager& gm, int best) const;
  void draw(float cameraY, float halfHeight);

  std::array<int, kDifficultyCount> bests_{};
  bool shown_ = false;
  bool passed_ = false;
  float at_ = 0.0f;
  float passedAge_ = 0.0f;
  int best_ = 0;
  EffectParticles burst_{40, 0xBE57};
};

}  // namespace zibbly
