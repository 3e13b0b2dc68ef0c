#pragma once
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Vec.hpp"

namespace zibbly {

class AudioSource;
class BestHeightLine;
class GameManager;
class Image;
class Text;

/// On the game-over panel: when the run beat the best score its difficulty
/// had, the card says so. A ribbon with "New best!" pops up under the
/// title, sparkles burst from it, the best number swells once, a short
/// jingle plays; then a few sparkles keep twinkling at the ribbon's ends.
///
/// Its pieces are widgets on the card's own objects, switched off unless
/// there is a best to celebrate; the flourish counts real time, as the card
/// may show at any pace.
class NewBestCard : public Behaviour<NewBestCard> {
 public:
  ZIBBLY_COMPONENT(NewBestCard)

  Ref<GameManager> game;
  /// What the run's difficulty's best was as the run began.
  Ref<BestHeightLine> bests;
  Ref<Image> ribbon;
  Ref<Text> words;
  /// The card's best score, which swells once.
  Ref<Text> bestNumber;
  std::vector<Ref<Image>> sparkles;
  Ref<AudioSource> jingle;
  /// Where the sparkles burst from, in the canvas units of their widgets' offsets.
  Vec2 burstFrom{};

  /// Whether the card shown now celebrates a new best.
  bool celebrating() const { return celebrating_; }

  void onEnabled() override;
  void onUpdate() override;

 private:
  void pose(float age);

  bool celebrating_ = false;
  bool measured_ = false;
  float age_ = 0.0f;
  Vec2 ribbonSize_{}, wordsSize_{};
  float wordsFont_ = 0.0f, bestFont_ = 0.0f;
};

}  // namespace zibbly
