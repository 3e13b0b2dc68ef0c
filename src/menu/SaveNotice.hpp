#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

/// On the menu: shows `notice` while the preference store cannot keep what
/// is written (it could be read but not written, or not opened at all), so a
/// player knows this session's coins and characters will not last. Checked
/// every frame, since a store can stop taking writes mid-session (a full disk).
class SaveNotice : public Behaviour<SaveNotice> {
 public:
  ZIBBLY_COMPONENT(SaveNotice)

  Ref<GameObject> notice;

  void onUpdate() override;
};

}  // namespace zibbly
