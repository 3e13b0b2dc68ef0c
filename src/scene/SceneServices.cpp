// The services half of the game scene: the advertising identifiers of the
// ads controller ("Ads", made by the hazards builder for the enemies; the
// menu builder wires its dialogs), the video offer's handler, and the
// reminder ("NotificationManager").
#include <spdlog/spdlog.h>

#include "platform/engine/Engine.hpp"
#include "scene/GameScene.hpp"
#include "scene/SceneRefs.hpp"
#include "services/AdsController.hpp"
#include "services/NotificationManager.hpp"
#include "shared/GameConfig.hpp"
#include "shared/HandlerNames.hpp"

namespace zibbly {

void buildServices(Engine& e, SceneRefs& refs) {
  AdsController& ads = *refs.ads;

  // The identifiers belong to the publisher's advertising account, not to the
  // scene: they come from the configuration file.
  const GameConfig& cfg = refs.config;
  auto fill = [&](std::string& field, const char* key) {
    field = cfg.get(key);
    if (field.empty()) e.log().error("game.cfg has no {}: those ads cannot load", key);
  };
  fill(ads.appId, GameConfig::kAppId);
  fill(ads.bannerUnitId, GameConfig::kBannerUnit);
  fill(ads.interstitialUnitId, GameConfig::kInterstitialUnit);
  fill(ads.rewardedUnitId, GameConfig::kRewardedUnit);

  // The video offer's control runs this; scenarios can call it too.
  Ref<AdsController> ref(ads);
  e.bindHandler(handlers::kWatchRewardedVideo, [ref] { ref->showRewardedVideo(); });

  e.scene().createObject("NotificationManager").addComponent<NotificationManager>();
}

}  // namespace zibbly
