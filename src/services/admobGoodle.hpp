#pragma once
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

class Text;

/// The ads controller: a banner in the menu, an interstitial when an enemy
/// ends a run, a rewarded video on request (+500 coins).
class admobGoodle : public Behaviour<admobGoodle> {
 public:
  ZIBBLY_COMPONENT(admobGoodle)

  Ref<Text> coin_totals;
  Ref<GameObject> Rewrd_close;
  Ref<GameObject> okay_GOT;
  std::string app_Id;
  std::string adUnitId;
  std::string videoReward_id;
  std::string Interstial_adshere;

  /// Loads the banner (shown as soon as the load succeeds).
  void showAdd();
  /// Shows the interstitial if one is loaded, and requests the next.
  void GameOver();
  /// Shows the rewarded video if one is loaded.
  void UserChoseToWatchAd();
};

}  // namespace zibbly
