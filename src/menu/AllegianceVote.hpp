#pragma once
#include "platform/core/Component.hpp"

namespace zibbly {

/// Stores the player's side under "Vote": 0 "Ostrel", 1 "Brindak", any other number "NA".
class AllegianceVote : public Behaviour<AllegianceVote> {
 public:
  ZIBBLY_COMPONENT(AllegianceVote)

  void SetAllegiance(int choice);
};

}  // namespace zibbly
