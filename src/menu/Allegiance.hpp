#pragma once
#include "platform/core/Component.hpp"

namespace zibbly {

/// Stores the player's side under "Vote": 0 "Ostrel", 1 "Brindak", any other number "NA".
class Allegiance : public Behaviour<Allegiance> {
 public:
  ZIBBLY_COMPONENT(Allegiance)

  void SetAllegiance(int choice);
};

}  // namespace zibbly
