// The menu as the game scene builds it: every button reaches its handler,
// and clicks through the real input path at the default 540 x 960 window
// open the panels, start and pause runs, buy and choose characters and slide
// the settings in.
#include <gtest/gtest.h>

#include "menu/MenuController.hpp"
#include "menu/SettingsSlideIn.hpp"
#include "platform/ads/AdNetwork.hpp"
#include "platform/prefs/MemoryPrefStore.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Panel.hpp"
#include "platform/ui/ParticleEffect.hpp"
#include "platform/ui/Text.hpp"
#include "run/GameManager.hpp"
#include "services/AdsController.hpp"
#include "shared/PrefKeys.hpp"
#include "support/GameFixture.hpp"

namespace zibbly::test {
namespace {

using namespace prefkeys;

// Drives a scene fixture the way the application does.
template <class Base>
struct Driver : Base {
  /// Runs n frames, each with fresh per-frame input.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      this->engine.input().beginFrame();
      this->engine.runFrame(1.0 / 60.0);
    }
  }
  /// Presses at the centre of the named widget for one frame, as a finger would.
  void click(const std::string& name) {
    const auto at = this->engine.locate(name);
    ASSERT_TRUE(at) << "nothing on screen named " << name;
    this->engine.input().beginFrame();
    this->engine.input().pointerDown(*at);
    this->engine.runFrame(1.0 / 60.0);
    this->engine.input().beginFrame();
    this->engine.input().pointerUp(*at);
    this->engine.runFrame(1.0 / 60.0);
  }
  bool shown(const std::string& name) { return this->obj(name).activeInHierarchy(); }
  MenuController& menu() { return this->template comp<MenuController>("allhandler"); }
  GameManager& game() { return this->template comp<GameManager>("GameManager"); }
};

using MenuScene = Driver<GameFixture>;

// The game scene with the ad network (short waits) taking presses before the
// interface: a shown ad covers the game, and its close button lies over menu widgets.
// The game scene with quick ad timings: loads in 0.1 s, rewards after 0.5 s.
struct AdsFirst : GameFixture {
  AdNetwork* network = nullptr;
  AdsFirst() : GameFixture(AdNetwork::Timing{0.1, 0.1, 0.5}) { network = engine.system<AdNetwork>(); }
};

TEST(MenuScene, EveryButtonAndEveryOperationHasItsHandler) {
  MenuScene f;
  f.load();
  for (GameObject* o : f.engine.scene().objects())
    if (auto* b = o->getComponent<Button>()) {
      for (const std::string& name : b->onClick) EXPECT_TRUE(f.engine.hasHandler(name)) << o->name() << " -> " << name;
    }
  for (const char* op : {"Playy",
                         "ChoseDif",
                         "back_Difficulty",
                         "NormalD",
                         "HardD",
                         "onpenal",
                         "resume",
                         "againPPlay",
                         "Retryy",
                         "reload",
                         "confirm_QQuit",
                         "No_Quit",
                         "Quitt",
                         "aboutus",
                         "back_from_about",
                         "highscore",
                         "highscore_bck",
                         "Rate_Us",
                         "more_games",
                         "openSelect",
                         "gobackselect",
                         "player11",
                         "playeees",
                         "player22",
                         "player33",
                         "player44",
                         "player55",
                         "player66",
                         "player77",
                         "player88",
                         "player99",
                         "unlockP2",
                         "unlockP3",
                         "unlockP4",
                         "unlockP5",
                         "unlockP6",
                         "unlockP7",
                         "unlockP8",
                         "unlockP9",
                         "backVid",
                         "okayGOT",
                         "sennsor",
                         "mannual",
                         "mute_audio",
                         "on_audio",
                         "mutesfx",
                         "onsfx",
                         "setting_press",
                         "UserChoseToWatchAd"})
    EXPECT_TRUE(f.engine.hasHandler(op)) << op;
  f.step(3);
  EXPECT_EQ(f.engine.scene().hookErrors(), 0u) << "every reference of the menu is set";
}

TEST(MenuScene, PlayOpensTheDifficultiesAndHardStartsASnowyRunThatPausesAndResumes) {
  MenuScene f;
  f.load();
  f.step(30);
  f.click("playBtn");
  EXPECT_TRUE(f.shown("Chose_Dificulty"));
  EXPECT_TRUE(f.game().isGamePaused) << "play alone does not start the run";
  f.click("HardD");
  EXPECT_FALSE(f.game().isGamePaused);
  EXPECT_FLOAT_EQ(f.engine.clock().timeScale(), 1.56f);
  EXPECT_TRUE(f.shown("hardss"));
  EXPECT_TRUE(f.comp<ParticleEffect>("snowfall").isPlaying());
  EXPECT_FALSE(f.shown("Chose_Dificulty")) << "it goes with the start panel";
  f.click("onpenal");
  EXPECT_FLOAT_EQ(f.engine.clock().timeScale(), 0.0f);
  EXPECT_TRUE(f.shown("goback_panel"));
  f.click("resume");
  EXPECT_FLOAT_EQ(f.engine.clock().timeScale(), 1.56f);
  EXPECT_FALSE(f.shown("goback_panel"));
  EXPECT_EQ(f.engine.scene().hookErrors(), 0u);
}

TEST(MenuScene, NormalRunRainsInTwoLayers) {
  MenuScene f;
  f.load();
  f.step(2);
  f.engine.callHandler("NormalD");
  f.step(2);
  EXPECT_TRUE(f.comp<ParticleEffect>("rains_cloudy").isPlaying());
  EXPECT_TRUE(f.comp<ParticleEffect>("rain2").isPlaying());
  EXPECT_FALSE(f.comp<ParticleEffect>("snowfall").isPlaying());
  EXPECT_FLOAT_EQ(f.game().settings.enemyProbability, 0.02f);
}

TEST(MenuScene, TheQuitButtonIgnoresTapsDuringItsFirstTwoSeconds) {
  MenuScene f;
  f.load();
  f.step(30);
  f.click("confirm_QQuit");
  EXPECT_FALSE(f.shown("confirm_Quit2"));
  f.step(100);
  f.click("confirm_QQuit");
  EXPECT_TRUE(f.shown("confirm_Quit"));
  EXPECT_TRUE(f.shown("confirm_Quit2"));
  f.click("No_Quit");
  EXPECT_FALSE(f.shown("confirm_Quit2"));
  EXPECT_FALSE(f.engine.quitRequested());
}

TEST(MenuScene, TheSettingsButtonOpensThePanelAndSlidesTheSwitchesIn) {
  MenuScene f;
  f.load();
  f.step(2);
  for (const char* w : {"sound_on", "sfx_on", "sensor", "manul"})
    EXPECT_LT(f.obj(w).position().y, -960.0f) << w << " waits below the screen";
  f.click("settings");
  EXPECT_TRUE(f.shown("settingsPanel"));
  f.step(12);
  const std::pair<const char*, float> shownRows[] = {{"sound_on", SettingsSlideIn::kMusicRowY},
                                                     {"sfx_on", SettingsSlideIn::kEffectsRowY},
                                                     {"sensor", SettingsSlideIn::kControlRowY},
                                                     {"manul", SettingsSlideIn::kControlRowY}};
  for (auto [w, y] : shownRows) EXPECT_FLOAT_EQ(f.obj(w).position().y, y) << w;
  // A hidden switch holds its slide until it is shown: switching music off
  // brings "sound_off" in from below, to the same row.
  EXPECT_LT(f.obj("sound_off").position().y, -960.0f);
  f.click("sound_on");
  EXPECT_EQ(f.engine.prefs().getInt(kMusicOn), 0);
  EXPECT_TRUE(f.shown("sound_off"));
  f.step(12);
  EXPECT_FLOAT_EQ(f.obj("sound_off").position().y, SettingsSlideIn::kMusicRowY);
  f.click("sound_off");
  EXPECT_EQ(f.engine.prefs().getInt(kMusicOn), 1);
  f.click("sensor");
  EXPECT_EQ(f.engine.prefs().getInt(kControlMode), 1);
  EXPECT_TRUE(f.shown("sensorr"));
  f.click("closeSettings");
  EXPECT_FALSE(f.shown("settingsPanel"));
}

// The settings' hint of tilt steering speaks of the device: the keys on a
// desktop, tilting the phone on one with an accelerometer.
TEST(MenuScene, TheSettingsTiltHintSpeaksOfTheDevice) {
  for (const bool phone : {false, true}) {
    SCOPED_TRACE(phone ? "phone" : "desktop");
    MenuScene f;
    f.engine.input().setHasAccelerometer(phone);
    f.load();
    f.step(2);
    f.click("settings");
    f.click("sensor");
    EXPECT_NE(f.comp<Text>("ssc").text.find(phone ? "phone" : "keys"), std::string::npos) << f.comp<Text>("ssc").text;
  }
}

TEST(MenuScene, BuyingAndChoosingFromTheShopMovesTheBadge) {
  MenuScene f;
  f.engine.prefs().setInt(kCoins, 5000);
  f.load();
  f.step(2);
  f.click("current_pl");  // the badge opens the shop
  ASSERT_TRUE(f.shown("selectP"));
  f.click("uc3");
  EXPECT_EQ(f.engine.prefs().getInt(kCoins), 0);
  EXPECT_TRUE(f.shown("e3"));
  EXPECT_FALSE(f.shown("uc3"));
  f.click("e3");
  EXPECT_EQ(f.engine.prefs().getInt(kSelectedCharacter), 2);
  EXPECT_FALSE(f.shown("selectP"));
  EXPECT_EQ(f.comp<Image>("current_pl").sprite.name, "left_red");
  // With no coins left, the next character opens the video offer.
  f.click("openSelect");
  f.click("uc4");
  EXPECT_TRUE(f.shown("videoWatchPanel"));
  EXPECT_EQ(f.menu().coinsMissingText->text, "5000");
  f.click("backVid");
  EXPECT_FALSE(f.shown("videoWatchPanel"));
}

TEST(MenuScene, EachShopHandlerActsOnItsOwnSlot) {
  MenuScene f;
  f.engine.prefs().setInt(kCoins, 8 * 5000);
  f.load();
  f.step(2);
  for (int n = 2; n <= 9; ++n) {
    const std::string digit = std::to_string(n);
    ASSERT_TRUE(f.engine.callHandler("unlockP" + digit));
    EXPECT_EQ(f.engine.prefs().getInt(kUnlock[n]), 1) << n;
    EXPECT_EQ(f.engine.prefs().getInt(kCoins), (9 - n) * 5000) << n;
    ASSERT_TRUE(f.engine.callHandler("player" + digit + digit));
    EXPECT_EQ(f.engine.prefs().getInt(kSelectedCharacter), n - 1) << n;
  }
  // Character 1 answers to both of its names.
  for (const char* first : {"player11", "playeees"}) {
    f.engine.prefs().setInt(kSelectedCharacter, 5);
    ASSERT_TRUE(f.engine.callHandler(first));
    EXPECT_EQ(f.engine.prefs().getInt(kSelectedCharacter), 0) << first;
  }
}

TEST(MenuScene, TheFirstRunShowsTheHintsOfTheModePickedInTheMenu) {
  for (const bool tilt : {false, true}) {
    MenuScene f;
    f.load();
    f.step(2);
    if (tilt) f.engine.callHandler("sennsor");
    f.engine.callHandler("Playy");
    f.step(2);
    EXPECT_EQ(f.shown("sensor1"), tilt);
    EXPECT_EQ(f.shown("pic1"), tilt);
    EXPECT_EQ(f.shown("lc1"), !tilt);
    EXPECT_EQ(f.shown("rc1"), !tilt);
    EXPECT_EQ(f.engine.prefs().getInt(tilt ? kTiltHintsDue : kButtonHintsDue), 0);
  }
}

TEST(MenuScene, TheRewardConfirmationIsTheAdsControllersAndUpdatesTheMenusTotal) {
  MenuScene f;
  f.load();
  f.step(1);
  AdsController& ads = f.comp<AdsController>("Ads");
  EXPECT_EQ(ads.rewardConfirmation.get(), &f.obj("okyOB"));
  EXPECT_EQ(ads.rewardOffer.get(), &f.obj("videoWatchPanel"));
  EXPECT_EQ(ads.coinTotal.get(), f.menu().coinTotalText.get());
  EXPECT_EQ(f.menu().ads.get(), &ads);
}

TEST(MenuScene, AWatchedVideoPaysFiveHundredAndTheCharacterCanThenBeBought) {
  Driver<AdsFirst> f;
  AdNetwork& network = *f.network;
  f.engine.prefs().setInt(kCoins, 4999);
  f.load();
  AdsController& ads = f.comp<AdsController>("Ads");
  ads.appId = "app";
  ads.bannerUnitId = "banner";
  ads.rewardedUnitId = "rewarded";
  ads.interstitialUnitId = "interstitial";
  f.step(30);
  f.click("openSelect");
  f.click("uc2");
  ASSERT_TRUE(f.shown("videoWatchPanel"));
  EXPECT_EQ(f.menu().coinsMissingText->text, "1");
  f.click("UserChoseToWatchAd");
  ASSERT_NE(network.showing(), nullptr);
  f.step(45);  // the countdown, in real time
  f.click(AdNetwork::kCloseName);
  f.step(2);
  EXPECT_EQ(network.showing(), nullptr) << "the ad's close button took the tap";
  EXPECT_EQ(f.engine.prefs().getInt(kCoins), 5499) << "500 whatever the network says the reward is";
  EXPECT_TRUE(f.shown("okyOB"));
  EXPECT_FALSE(f.shown("videoWatchPanel")) << "the offer closes with its reward";
  EXPECT_FALSE(f.shown("about_Panel")) << "the ad's close button took the tap";
  EXPECT_EQ(f.menu().coinTotalText->text, "5499");
  f.click("okayGOT");
  EXPECT_FALSE(f.shown("okyOB"));
  f.click("uc2");
  EXPECT_EQ(f.engine.prefs().getInt(kCoins), 499);
  EXPECT_TRUE(f.shown("e2"));
  EXPECT_EQ(f.engine.scene().hookErrors(), 0u);
}

// A store that tells what it could not do: keep what is written (it could
// be read but not written, or not opened at all, or writes are failing), use
// a damaged file, read a stored value.
struct StoreWithNews : MemoryPrefStore {
  bool unsaved = false;
  std::vector<std::string> pending;
  std::optional<PrefStoreRepair> repair;
  std::vector<SetAsidePref> aside;
  bool readOnly() const override { return unsaved; }
  std::vector<std::string> unsavedKeys() const override { return pending; }
  std::optional<PrefStoreRepair> repairedAtOpen() const override { return repair; }
  std::vector<SetAsidePref> setAside() const override { return aside; }
};

// The notice follows the store through the session (a disk that fills up
// and frees again), names what is not saved, and grows downward with its
// words, its top edge staying under the round buttons.
TEST(MenuScene, WhatTheStoreCouldNotDoIsNoticedOnTheMenu) {
  auto made = std::make_unique<StoreWithNews>();
  StoreWithNews& store = *made;
  store.unsaved = true;
  GameFixture f({}, std::make_unique<SilentAudioBackend>(), std::move(made));
  f.load();
  f.frames(1);
  auto notice = [&] { return f.obj("saveNotice").activeInHierarchy(); };
  auto text = [&] { return f.comp<Text>("saveNotice text").text; };
  auto& plate = f.comp<Panel>("saveNotice plate");
  auto top = [&] { return plate.gameObject().localPosition().y + plate.size.y / 2; };
  EXPECT_TRUE(notice()) << "from the menu's first frame";
  EXPECT_EQ(text(), "Progress cannot be saved:\nit will be lost on quitting");
  const float twoLines = plate.size.y, topEdge = top();

  store.unsaved = false;
  f.frames(1);
  EXPECT_FALSE(notice()) << "a store that keeps writes has none";

  store.unsaved = true;  // it stops taking writes (a full disk, say)
  store.pending = {"bestScore", "coins"};
  f.frames(1);
  EXPECT_TRUE(notice());
  EXPECT_EQ(text().rfind("Not saved yet: bestScore, coins\n", 0), 0u) << text();

  store.unsaved = false;
  store.pending.clear();
  store.repair = PrefStoreRepair{"/data/prefs.sqlite.corrupt-20270101-120000", false};
  store.aside = {{"coins", "zb.aside.coins", "holds the text \"lots\""}};
  f.frames(1);
  EXPECT_TRUE(notice());
  EXPECT_EQ(text(),
            "Your save was damaged. It went to\nprefs.sqlite.corrupt-20270101-120000\nand a fresh one was started.\n"
            "Saved coins could not be read:\nit is kept as zb.aside.coins\nand counted anew.");
  EXPECT_GT(plate.size.y, 2.5f * twoLines) << "six lines";
  EXPECT_FLOAT_EQ(top(), topEdge);
}

}  // namespace
}  // namespace zibbly::test
