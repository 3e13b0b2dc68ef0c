#pragma once
#include <array>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"
#include "shared/Difficulty.hpp"

namespace zibbly {

class Text;

/// The menu's stats page: runs played, coins earned, each sky's best score
/// and height, the daily streak and the best daily climb. Its figures are
/// read from the store each time it opens.
class StatsPanel : public Behaviour<StatsPanel> {
 public:
  ZIBBLY_COMPONENT(StatsPanel)

  Ref<GameObject> panel;
  Ref<Text> runs, coins, streak, bestDaily;
  /// Each sky's best score and height, in the order of kDifficulties.
  std::array<Ref<Text>, kDifficultyCount> skies;

  void open();
  void close();
};

}  // namespace zibbly
