// The services half of the game scene: the ads controller ("Ads") with its
// advertising identifiers, and the reminder ("NotificationManager"). The
// menu builder wires the controller's menu objects (coinTotal, rewardOffer,
// rewardConfirmation), the hazards builder hands it to the enemies; whichever builder
// runs first makes "Ads", and this one fills in what is still missing.
#include <spdlog/spdlog.h>

#include "menu/GameConfig.hpp"
#include "platform/core/Engine.hpp"
#include "platform/render/SpriteLibrary.hpp"
#include "scene/GameScene.hpp"
#include "scene/SceneRefs.hpp"
#include "services/AdsController.hpp"
#include "services/NotificationManager.hpp"

namespace zibbly {

void buildServices(Engine& e, SceneRefs& refs) {
  Scene& scene = e.scene();
  if (!refs.ads) refs.ads = scene.createObject("Ads").addComponent<AdsController>();
  AdsController& ads = *refs.ads;

  // The identifiers belong to the publisher's advertising account, not to the
  // scene: they come from the configuration file.
  const GameConfig cfg = GameConfig::load(GameConfig::fileIn(e.sprites().assetDir()));
  for (const auto& p : cfg.problems()) e.log().warn("game.cfg: {}", p);
  auto fill = [&](std::string& field, const char* key) {
    if (!field.empty()) return;
    field = cfg.get(key);
    if (field.empty()) e.log().error("game.cfg has no {}: those ads cannot load", key);
  };
  fill(ads.appId, GameConfig::kAppId);
  fill(ads.bannerUnitId, GameConfig::kBannerUnit);
  fill(ads.interstitialUnitId, GameConfig::kInterstitialUnit);
  fill(ads.rewardedUnitId, GameConfig::kRewardedUnit);

  // The video offer's control runs this; scenarios can call it too.
  if (!e.hasHandler("UserChoseToWatchAd")) {
    Ref<AdsController> ref(ads);
    e.bindHandler("UserChoseToWatchAd", [ref] { ref->UserChoseToWatchAd(); });
  }

  if (!scene.find("NotificationManager")) scene.createObject("NotificationManager").addComponent<NotificationManager>();
}

}  // namespace zibbly
