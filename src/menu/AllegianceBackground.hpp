#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class Camera;

/// Colours the camera's background by the side stored under "Vote", once
/// when it starts: red for "Ostrel", blue for "Brindak", unchanged otherwise.
class AllegianceBackground : public Behaviour<AllegianceBackground> {
 public:
  ZIBBLY_COMPONENT(AllegianceBackground)

  Ref<Camera> mainCamera;

  void onStart() override;
};

}  // namespace zibbly
