// The hazards as the game scene wires them, in the real scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "effects/EnemyHum.hpp"
#include "hazards/Enemy.hpp"
#include "hazards/JumpPowerup.hpp"
#include "hazards/RoamerPush.hpp"
#include "hazards/RoamingEnemy.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/SilentAudioBackend.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Text.hpp"
#include "player/PickupCollector.hpp"
#include "run/GameManager.hpp"
#include "run/PanelController.hpp"
#include "run/PlatformSpawner.hpp"
#include "run/Tile.hpp"
#include "scene/SceneTuning.hpp"
#include "services/AdsController.hpp"
#include "shared/Difficulty.hpp"
#include "shared/EnemyLook.hpp"
#include "shared/ItemKind.hpp"
#include "shared/PrefKeys.hpp"
#include "shared/SoundLevels.hpp"
#include "support/GameFixture.hpp"

namespace zibbly::test {
namespace {

// Runs the game's real scene for each test. open() has to come first: it loads the scene and finds
// the run manager, and calling it again reloads the scene and refreshes gm, which would otherwise
// still point into the scene that is gone.
struct HazardScene : GameFixture {
  GameManager* gm = nullptr;
  void open() {
    // Both settings are stored before load() because the menu reads them while the scene starts.
    // With effects at 0 the sound manager's object is switched off, and the play counts checked
    // below would stay at 0.
    engine.prefs().setInt(prefkeys::kControlMode, 1);
    engine.prefs().setInt(prefkeys::kEffectsOn, 1);
    load();
    frames(2);
    gm = &comp<GameManager>("GameManager");
  }
  // The scene comes up in the menu with the run paused; a test that needs a live run calls this
  // after open(). The extra frame lets the resumed run take one step before objects are placed.
  void play() {
    gm->resumeGame();
    frames(1);
  }
  // Takes an object from a pool of the run manager and places it on the player.
  GameObject& onPlayer(Ref<GameObject> o, const std::string& tag) {
    // Tag and position are set before the object is switched on, because activation is the moment
    // a hazard reads its tag to pick its kind or look. In the other order it would come up as
    // whatever it was last.
    o->setTag(tag);
    o->setPosition(obj("Player").position());
    o->setActive(true);
    return *o;
  }
};

TEST(HazardScene, TemplatesAndPickupsAreWiredToTheSceneObjects) {
  HazardScene s;
  s.open();
  GameObject& player = s.obj("Player");
  // The flight visuals are compared with the player's own sorting order, so the check holds
  // whatever number the scene gives the player: the propeller must draw above it and the rocket
  // pack below.
  const int playerOrder = player.getComponent<SpriteRenderer>()->sortingOrder;

  const JumpPowerup& item = *s.gm->itemTemplate->getComponent<JumpPowerup>();
  // The size is asserted, not just expected, since the lines after it index the list by item kind
  // and would read past its end if a picture were absent.
  ASSERT_EQ(item.pictures.size(), kItemKindCount);
  EXPECT_EQ(item.pictures[index(ItemKind::Score)].name, "item_score");
  ASSERT_EQ(item.flightVisuals.size(), kItemKindCount);
  EXPECT_EQ(item.flightVisuals[index(ItemKind::Score)], nullptr) << "a score item has no flight to show";
  EXPECT_EQ(item.flightVisuals[0]->parent(), &player);
  EXPECT_FALSE(item.flightVisuals[1]->activeSelf());
  EXPECT_GT(item.flightVisuals[0]->getComponent<SpriteRenderer>()->sortingOrder, playerOrder) << "propeller in front";
  EXPECT_LT(item.flightVisuals[1]->getComponent<SpriteRenderer>()->sortingOrder, playerOrder) << "rocket pack behind";

  const PickupCollector& pickups = *player.getComponent<PickupCollector>();
  EXPECT_EQ(pickups.runCoinText.get(), s.obj("inGameAfter").getComponent<Text>());
  EXPECT_EQ(pickups.gameOverCoinText.get(), s.obj("totalCoins").getComponent<Text>());
  EXPECT_EQ(pickups.coinSound.get(), s.obj("coins_audio").getComponent<AudioSource>());
  EXPECT_EQ(pickups.shield->parent(), &player);

  const Enemy& enemy = *s.gm->enemyTemplate->getComponent<Enemy>();
  ASSERT_EQ(enemy.looks.size(), kEnemyLooks.size());
  EXPECT_EQ(enemy.looks[3].picture.name, "enemy3");
  EXPECT_FLOAT_EQ(enemy.looks[3].speed, kEnemyLooks[3].speed);
  // Pickup and enemy must hold the very same shield object: the collector shows it, and the enemy
  // looks at it to decide whether a touch ends the run. Two separate objects would leave the
  // player unprotected with a shield on screen.
  EXPECT_EQ(enemy.shield, pickups.shield);
  EXPECT_EQ(enemy.ads.get(), s.obj("Ads").getComponent<AdsController>());

  // A guard and its roamer are matched by the number at the end of their names. The guard's height
  // has to be exactly 0 because RoamerPush adds its carrier's height to the push, so a raised
  // guard would shift the roamer up or down as well.
  for (int k = 0; k < 3; ++k) {
    GameObject& roamer = s.obj("Roamer" + std::to_string(k));
    EXPECT_EQ(roamer.getComponent<RoamingEnemy>()->look, k);
    EXPECT_EQ(s.obj("Roamer guard" + std::to_string(k)).getComponent<RoamerPush>()->roamer.get(), &roamer);
    EXPECT_EQ(s.obj("Roamer guard" + std::to_string(k)).position().y, 0.0f) << "a sideways push only";
  }
}

// Through the run manager's own placement, every kind of item comes up on the
// course, each wearing its own kind's picture.
TEST(HazardScene, EveryItemKindComesUpOnTheCourseInItsOwnPicture) {
  // One item is handed back and placed again 60 times, so the kinds seen come from the run
  // manager's own draw and not from a tag set by the test.
  HazardScene s;
  s.open();
  s.gm->settings.itemAppearProbability = 2;  // every step places one
  GameObject& item = s.obj("Item0");
  GameObject& tile = s.obj("Tile0");
  while (s.gm->itemPoolSize() > 0) s.gm->getInactiveItem();  // only Item0 in the pool from here on
  std::array<int, kItemKindCount> seen{};
  for (int i = 0; i < 60; ++i) {
    // The item goes into the pool before the tile does. Returning the tile is what triggers the
    // next placement, and that step can only place an item the pool already holds.
    s.gm->addInactiveItem(item);
    s.gm->addInactiveTile(tile);  // the next step: the item just handed back is placed
    ASSERT_TRUE(item.activeSelf());
    const JumpPowerup& placed = *item.getComponent<JumpPowerup>();
    // The range is asserted before the kind is used as an index; a kind outside the table would
    // otherwise end the test with an exception from at() instead of a readable failure.
    ASSERT_GE(placed.kind, 0);
    ASSERT_LT(placed.kind, static_cast<int>(kItemKindCount));
    EXPECT_EQ(item.getComponent<SpriteRenderer>()->sprite.name,
              kItemTraits.at(static_cast<std::size_t>(placed.kind)).sprite);
    ++seen.at(static_cast<std::size_t>(placed.kind));
  }
  // At least 6 of the 60 placements must fall to each kind. The bound is loose enough for an
  // uneven random draw, yet a kind that is hardly ever placed still fails.
  for (std::size_t k = 0; k < kItemKindCount; ++k) EXPECT_GT(seen[k], 5) << kItemTraits[k].sprite;
}

TEST(HazardScene, AFlightItemOnThePlayerCarriesItUpWithTheRocketPack) {
  HazardScene s;
  s.open();
  s.play();
  // The tag ItemType1 makes this the rocket, so slot 1 of flightVisuals is the one that must light
  // up. Two frames give the physics time to report the contact.
  GameObject& item = s.onPlayer(s.gm->getInactiveItem(), "ItemType1");
  s.frames(2);
  JumpPowerup& j = *item.getComponent<JumpPowerup>();
  ASSERT_TRUE(j.flying);
  EXPECT_TRUE(j.flightVisuals[1]->activeInHierarchy());
  EXPECT_EQ(s.audio().playCount("flight"), 1);
  const float y = s.obj("Player").position().y;
  // The flight's length in seconds becomes frames at 60 a second, with two spare frames so that
  // rounding the product down can't stop the wait just short of the end.
  s.frames(static_cast<int>(kItemTraits[index(ItemKind::Rocket)].flightSeconds * 60) + 2);
  EXPECT_FALSE(j.flying);
  EXPECT_GT(s.obj("Player").position().y, y + 15.0f);
  EXPECT_EQ(s.engine.scene().hookErrors(), 0u);
}

// Whether the whole picture of `o` is inside the main camera's view.
::testing::AssertionResult insideTheView(Engine& e, GameObject& o) {
  // Viewport corners (0, 0) and (1, 1) are the lower left and upper right of the view. The
  // picture's four edges are compared with them without tolerance; an edge lying exactly on the
  // border counts as inside.
  const Camera& cam = *e.mainCamera();
  const Vec3 lo = cam.viewportToWorld({0, 0, 10}), hi = cam.viewportToWorld({1, 1, 10});
  const SpriteRenderer& r = *o.getComponent<SpriteRenderer>();
  const Vec2 half = r.boundsSize() * 0.5f;
  const Vec3 c = r.boundsCenter();
  if (c.x - half.x >= lo.x && c.x + half.x <= hi.x && c.y - half.y >= lo.y && c.y + half.y <= hi.y)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << o.name() << " at (" << c.x << ", " << c.y << ") outside the view from ("
                                       << lo.x << ", " << lo.y << ") to (" << hi.x << ", " << hi.y << ")";
}

// Every flight at every difficulty's time scale,
// from a standstill low in the view and from a spring bounce in mid-view
// (the view then already trails the character), with the real physics and
// camera: the character and its flight visual stay wholly in view every
// frame of the flight and after it, and the flight ends at a standstill.
TEST(HazardScene, FlightsKeepTheCharacterInViewAndEndAtAStandstill) {
  // Each combination gets a scene of its own, so neither the camera height nor a spent item
  // carries over from one flight to the next.
  for (const DifficultyRow& d : kDifficulties)
    for (const ItemTraits& item : kItemTraits)
      for (bool bounced : {false, true}) {
        if (item.effect != ItemEffect::Flight) continue;
        const int kind = static_cast<int>(index(item.kind));
        SCOPED_TRACE(testing::Message() << "scale " << d.timeScale << " kind " << kind << (bounced ? " bounced" : ""));
        HazardScene s;
        s.open();
        s.play();
        // The scale is set after the run is live, so that it is the last value written and the
        // flight really runs at this difficulty's pace.
        s.engine.clock().setTimeScale(d.timeScale);
        GameObject& player = s.obj("Player");
        Rigidbody2D& body = *player.getComponent<Rigidbody2D>();
        // The bounced case starts at the camera's height and rises for 25 frames before the item
        // is placed, which gives the camera a moving character to follow when the flight begins.
        if (bounced) {
          player.setPosition({0, s.engine.mainCamera()->gameObject().position().y, 0});
          s.gm->player->jump(1.5f);
          s.frames(25);
        }
        body.setVelocity({3, body.velocity().y});  // drifting sideways, which the flight stops
        JumpPowerup& j =
            *s.onPlayer(s.gm->getInactiveItem(), "ItemType" + std::to_string(kind)).getComponent<JumpPowerup>();
        // The contact may take a frame or two to be reported. The loop stops as soon as the flight
        // is on, so the frame-by-frame check below misses as little of it as possible.
        for (int i = 0; i < 3 && !j.flying; ++i) s.frames(1);
        ASSERT_TRUE(j.flying);
        GameObject& visual = *j.flightVisuals[static_cast<std::size_t>(kind)];
        for (int f = 0; j.flying; ++f) {
          // The loop runs until the item says the flight is over; this cap turns a flight that
          // never ends into a failure instead of a hang.
          ASSERT_LT(f, 200);
          s.frames(1);
          ASSERT_TRUE(insideTheView(s.engine, player)) << "frame " << f;
          // The flag is read again after the frame because the last frame ends the flight and
          // hides the visual. From then on only the character has to be in view.
          if (j.flying) {
            ASSERT_TRUE(insideTheView(s.engine, visual)) << "frame " << f;
          }
        }
        // Exact zeros are right here: the end of a flight sets the velocity rather than slowing it
        // down, so the drift of 3 given above must be gone completely.
        EXPECT_EQ(body.velocity().x, 0.0f);
        EXPECT_EQ(body.velocity().y, 0.0f);
        // Half a second more is watched, since the character falls again from a standstill while
        // the camera may still be catching up.
        for (int f = 0; f < 30; ++f) {
          s.frames(1);
          ASSERT_TRUE(insideTheView(s.engine, player)) << f << " frames after the flight";
        }
        EXPECT_FALSE(s.gm->isGameOver);
        EXPECT_EQ(s.engine.scene().hookErrors(), 0u);
      }
}

TEST(HazardScene, WithTheShieldFromAnEnergyItemAnEnemyOnThePlayerExplodes) {
  HazardScene s;
  s.open();
  s.play();
  GameObject& energy = s.engine.scene().instantiate(*s.gm->energyTemplate, s.obj("Player").position());
  energy.setActive(true);
  s.frames(2);
  ASSERT_TRUE(s.obj("energy_player").activeSelf());
  // A Ref, not a plain reference, because the explosion destroys the enemy. The Ref then reads as
  // null, which is how the test can ask about an object that no longer exists.
  Ref<GameObject> enemy(s.onPlayer(s.gm->getInactiveEnemy(), "EnemyType0"));
  s.frames(2);
  EXPECT_EQ(enemy, nullptr);
  EXPECT_EQ(s.audio().playCount("explosion"), 1);
  EXPECT_FALSE(s.gm->isGameOver);
  // Being caught switches the player's collider off so that it drops through the platforms.
  // Finding it still on shows that the shield took the hit.
  EXPECT_TRUE(s.obj("Player").getComponent<Collider2D>()->enabled());
  EXPECT_EQ(s.engine.scene().hookErrors(), 0u);
}

// Whether the whole picture of `o` is inside the view's width.
::testing::AssertionResult insideTheViewsWidth(GameObject& o) {
  const SpriteRenderer& r = *o.getComponent<SpriteRenderer>();
  const float half = r.boundsSize().x / 2, x = r.boundsCenter().x;
  // The small tolerance absorbs float rounding when a patrol turns exactly at the edge of the
  // view.
  if (x - half >= -tuning::kViewHalfWidth - 1e-4f && x + half <= tuning::kViewHalfWidth + 1e-4f)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << o.name() << " spans " << x - half << " .. " << x + half;
}

TEST(HazardScene, PatrolsStayInsideTheViewAndARoamerFromThePoolIsNotHeldAtItsEdge) {
  HazardScene s;
  s.open();
  // Every look of a pooled enemy at both ends of the placement band, placed
  // as the run manager does (the look is drawn when the enemy comes up).
  std::vector<GameObject*> patrols;
  for (int look = 0; look < 6; ++look)
    for (float side : {-1.0f, 1.0f}) {
      Ref<GameObject> o = s.gm->getInactiveEnemy();
      ASSERT_TRUE(o);
      // The look is drawn at random on activation, so the enemy is placed again until the wanted
      // one comes up, 500 times at most. The tries == 0 part forces one real placement even when a
      // fresh enemy already holds that look.
      for (int tries = 0; tries < 500 && (tries == 0 || o->getComponent<Enemy>()->look != look); ++tries) {
        // Switching off first is what makes the next activation count: setting an active object
        // active again would not draw a new look.
        o->setActive(false);
        o->setTag("EnemyType0");
        o->setPosition({side * tuning::kScreenDistance, 8, 0});
        o->setActive(true);
      }
      ASSERT_EQ(o->getComponent<Enemy>()->look, look);
      patrols.push_back(o.get());
    }
  // The widest roamer, gone below the floor line into the pool and placed
  // again from it at the edge of the band.
  GameObject& roamer = s.obj("Roamer2");
  s.gm->addInactiveEnemy(roamer);
  roamer.setTag("EnemyType2");
  roamer.setPosition({tuning::kScreenDistance, 8, 0});
  roamer.setActive(true);
  patrols.push_back(&roamer);

  float lo = 0, hi = 0;
  // Six seconds at 60 frames a second. All patrols run side by side and are checked after every
  // frame, because an excursion past the edge could last only a few frames.
  for (int f = 0; f < 6 * 60; ++f) {
    s.frames(1);
    for (GameObject* o : patrols) ASSERT_TRUE(insideTheViewsWidth(*o)) << "frame " << f;
    lo = std::min(lo, roamer.position().x);
    hi = std::max(hi, roamer.position().x);
  }
  // At the limit the guard would push the roamer back on every frame and hold it at the edge
  // instead of letting it turn by itself.
  EXPECT_LT(hi, RoamerPush::kRightLimit) << "never reaches the push's limit";
  // A full sweep spans twice the patrol distance. The 0.1 covers turning points that fall between
  // two sampled frames.
  EXPECT_GT(hi - lo, 2 * kRoamers[2].look.distance - 0.1f) << "it sweeps its whole patrol";
}

TEST(HazardScene, RoamersStandSomewhereElseInEachRunInsideTheirBand) {
  HazardScene s;
  std::vector<Vec3> seen;
  for (int run = 0; run < 2; ++run) {
    s.open();
    for (int k = 0; k < 3; ++k) {
      const Vec3 p = s.obj("Roamer" + std::to_string(k)).position();
      const RoamerRow& row = kRoamers[static_cast<std::size_t>(k)];
      // The patrol reaches its distance to either side of the start, so the distance is added to
      // the offset from the middle: the whole sweep has to fit the band, not just the starting
      // point.
      EXPECT_LE(std::fabs(p.x) + row.look.distance, tuning::kRoamerPatrolHalfWidth + 1e-4f);
      EXPECT_LE(std::fabs(p.y - row.height), tuning::kRoamerHeightJitter);
      seen.push_back(p);
    }
  }
  // seen holds the three roamers of the first load and then the three of the second, so entry k
  // and entry k + 3 are the same roamer in two runs.
  for (int k = 0; k < 3; ++k) {
    EXPECT_NE(seen[static_cast<std::size_t>(k)].x, seen[static_cast<std::size_t>(k + 3)].x) << k;
    EXPECT_NE(seen[static_cast<std::size_t>(k)].y, seen[static_cast<std::size_t>(k + 3)].y) << k;
  }
}

// What the sound device is told: every volume each clip was started or set at.
struct VolumeLog : SilentAudioBackend {
  std::vector<std::pair<std::uint32_t, float>> given;
  // The base class is called first so that its record of voices stays up to date; the fixture's
  // play and voice counts depend on it.
  void start(int voice, std::uint32_t clipId, bool loop, float volume, float pitch) override {
    SilentAudioBackend::start(voice, clipId, loop, volume, pitch);
    given.push_back({clipId, volume});
  }
  void setVolume(int voice, float volume) override {
    SilentAudioBackend::setVolume(voice, volume);
    // The device is told only a voice number, so the clip is looked up in the base class. The
    // this-> is needed because the parameter hides the member function of the same name.
    given.push_back({this->voice(voice).clipId, volume});
  }
};

TEST(HazardScene, AnEnemysHumIsAtItsVolumeFromItsFirstFrameInViewAndStopsOutOfIt) {
  for (int msfx : {0, 1}) {
    SCOPED_TRACE(msfx);
    auto log = std::make_unique<VolumeLog>();
    // The reference is taken before the log moves into the fixture, which owns it from then on. It
    // stays valid as long as g lives.
    VolumeLog& heard = *log;
    GameFixture g({}, std::move(log));
    g.engine.prefs().setInt(prefkeys::kControlMode, 1);
    g.engine.prefs().setInt(prefkeys::kEffectsOn, msfx);
    g.load();
    g.frames(2);
    GameManager& gm = g.comp<GameManager>("GameManager");
    gm.resumeGame();
    g.frames(1);
    const std::uint32_t hum = g.audio().loadClip("enemy_loop").id;
    // Whatever sounded during loading is dropped, so the list holds only what the device hears
    // from the enemy's arrival onwards.
    heard.given.clear();
    const Camera& cam = *g.engine.mainCamera();
    const float viewY = cam.gameObject().position().y;
    Ref<GameObject> o = gm.getInactiveEnemy();
    o->setTag("EnemyType0");
    o->setPosition({0, viewY + 2.0f, 0});
    o->setActive(true);
    g.frames(1);
    std::vector<float> volumes;
    // Both starts and later volume changes are collected, so a hum that starts loud and is turned
    // down in the same frame still fails the muted case.
    for (auto [clip, volume] : heard.given)
      if (clip == hum) volumes.push_back(volume);
    ASSERT_FALSE(volumes.empty()) << "the hum starts in the enemy's first frame in view";
    if (msfx == 0)
      for (float v : volumes) EXPECT_EQ(v, 0.0f) << "never a moment at full volume";
    else
      EXPECT_FLOAT_EQ(volumes.back(), soundlevels::kEnemyLoop) << "at its volume from the first frame";
    const AudioSource& source = *o->getComponent<EnemyHum>()->hum;
    // This holds for both settings: with effects off the hum still runs, only at volume 0.
    EXPECT_TRUE(source.isPlaying());
    // Ten units above the top edge of the view, far enough that no part of the enemy can still be
    // showing.
    o->setPosition({0, viewY + cam.halfHeight() + 10.0f, 0});
    g.frames(1);
    EXPECT_FALSE(source.isPlaying()) << "an enemy well out of view takes no voice";
  }
}

TEST(HazardScene, PalePlatformsDriftBehindTheMenuOnlyWhileItIsShownAndGoOnceOutOfView) {
  HazardScene s;
  s.open();
  const Camera& cam = *s.engine.mainCamera();
  // Counts the drifting copies and checks each one on the way, so every call to it also tests that
  // they are mere scenery. The "(Clone)" ending leaves out the templates they are copied from.
  auto drifting = [&] {
    int n = 0;
    for (GameObject* o : s.engine.scene().objects())
      if (o->name().starts_with("drift ") && o->name().ends_with("(Clone)")) {
        ++n;
        EXPECT_EQ(o->getComponent<Collider2D>(), nullptr) << "nothing lands on scenery";
        EXPECT_EQ(o->getComponent<Tile>(), nullptr);
        EXPECT_GE(o->position().y + 0.125f, cam.viewportToWorld({0, 0, 0}).y) << "none lingers below the view";
      }
    return n;
  };
  // At one platform every 2.2 s, six seconds bring in at least two.
  s.frames(6 * 60);
  const int early = drifting();
  EXPECT_GE(early, 2);
  // A minute on the menu: as many leave the view as come in.
  s.frames(60 * 60);
  const int inMenu = drifting();
  // About 16 s in view at one every 2.2 s makes 7 or 8 at a time; 10 leaves some room.
  EXPECT_LE(inMenu, 10) << "one every 2.2 s, each about 16 s in view";
  // The whole scene's object count is compared half a minute later, which would reveal platforms
  // that leave the view but are never destroyed. Two extra are allowed since arrivals and
  // departures don't fall together.
  const std::size_t objects = s.engine.scene().objects().size();
  s.frames(30 * 60);
  EXPECT_LE(s.engine.scene().objects().size(), objects + 2);
  // Refs to the platforms present when the run starts. Those destroyed later read as null, so
  // counting the live ones tells how many of the old platforms remain.
  std::vector<Ref<GameObject>> before;
  for (GameObject* o : s.engine.scene().objects())
    if (o->name().starts_with("drift ") && o->name().ends_with("(Clone)")) before.emplace_back(*o);
  s.gm->panels->performAction("playBtn");
  s.frames(6 * 60);
  EXPECT_LE(drifting(), inMenu) << "the spawner rides with the start panel";
  const auto left = std::count_if(before.begin(), before.end(), [](const Ref<GameObject>& o) { return bool(o); });
  // If the platforms now drifting are exactly as many as the old ones still alive, none was added
  // after the start panel closed.
  EXPECT_EQ(drifting(), left) << "no platform drifts in once the run has started";
}

}  // namespace
}  // namespace zibbly::test
