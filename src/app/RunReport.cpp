/*
 * Writes a session's state as one JSON object, in two calls on the same writer. captureRun opens
 * the root object, and a helper for each area adds its keys to it or to a nested object; finish
 * adds the preferences, closes the root and returns the text. The root stays open between the two,
 * so captureRun must come first and each runs once per report. An absent part often leaves out its
 * keys, so a reader of the report must allow for that.
 */
#include "app/RunReport.hpp"

#include <utility>
#include <vector>

#include "hazards/Enemy.hpp"
#include "hazards/JumpPowerup.hpp"
#include "hazards/RoamingEnemy.hpp"
#include "menu/MenuController.hpp"
#include "menu/SettingsSlideIn.hpp"
#include "platform/ads/AdNetwork.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/notify/NotificationService.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/ParticleEffect.hpp"
#include "platform/ui/Text.hpp"
#include "player/CharacterBadge.hpp"
#include "player/PickupCollector.hpp"
#include "player/Player.hpp"
#include "player/SteeringHints.hpp"
#include "run/DailySession.hpp"
#include "run/GameManager.hpp"
#include "run/InRunDisplay.hpp"
#include "run/PanelController.hpp"
#include "run/RunSetup.hpp"
#include "shared/DailyRecords.hpp"

namespace zibbly {

namespace {

template <class T>
const T* first(Engine& engine) {
  // Only live components are looked at, and the front one stands for all of its type. Callers must
  // test for null, which means none is live.
  auto all = engine.scene().liveComponents<T>();
  return all.empty() ? nullptr : all.front();
}

// The first such component whether its object is active or not (a panel's
// parts are read while the panel is hidden too).
template <class T>
const T* anyActiveOrNot(Engine& engine) {
  // Stops at the first match in the scene's order; a miss walks the whole object list.
  for (GameObject* o : engine.scene().objects())
    if (const T* c = o->getComponent<T>()) return c;
  return nullptr;
}

// The comma goes in only once the list holds something: "A" and then "B" give "A,B", with no comma
// at either end.
void join(std::string& list, const std::string& name) { list += (list.empty() ? "" : ",") + name; }

// The names of these objects that are on screen, or (`own`) switched on
// themselves whether their panel shows or not; unset references are skipped.
std::string shown(const std::vector<const Ref<GameObject>*>& objects, bool own = false) {
  std::string out;
  // Names come out in the order of the vector passed in, not the scene's, so reordering a caller's
  // list changes the report's text.
  for (const Ref<GameObject>* ref : objects)
    if (const GameObject* o = ref->get(); o && (own ? o->activeSelf() : o->activeInHierarchy())) join(out, o->name());
  return out;
}

// The run manager's state, and the player it drives.
void runManager(Engine& engine, JsonWriter& r) {
  const GameManager* gm = first<GameManager>(engine);
  // With no live manager the player's keys are left out too, since the player is reached through
  // it.
  if (!gm) return;
  r.key("score").value(gm->score);
  r.key("isGamePaused").value(gm->isGamePaused);
  r.key("isGameOver").value(gm->isGameOver);
  r.key("dead").value(gm->isGameOver);  // the report's older name of the same flag
  r.key("enemyProbability").value(static_cast<double>(gm->settings.enemyProbability));
  if (const Player* player = gm->player.get()) {
    r.key("height").value(static_cast<double>(player->gameObject().position().y));
    r.key("playerActive").value(player->gameObject().activeInHierarchy());
  }
}

// The menu, as its controller and the panels, settings, hints and badge it
// works with hold it: panels and switches on screen, its texts, the weather.
void menu(Engine& engine, JsonWriter& r) {
  // An unset reference to point at when the owner of the real one is missing. shown() calls get()
  // on each pointer without testing the pointer itself, so a null in the list would crash, while
  // this one is skipped.
  static const Ref<GameObject> none;
  const MenuController* h = first<MenuController>(engine);
  // These three are reached through the controller and are null without it. The hints and the
  // badge are looked up on their own, so they can be reported when the controller is absent.
  const PanelController* panels = h ? h->panels.get() : nullptr;
  const InRunDisplay* display = h ? h->display.get() : nullptr;
  const RunSetup* setup = h ? h->setup.get() : nullptr;
  const SettingsSlideIn* settings = anyActiveOrNot<SettingsSlideIn>(engine);
  const SteeringHints* hints = anyActiveOrNot<SteeringHints>(engine);
  const CharacterBadge* badge = anyActiveOrNot<CharacterBadge>(engine);
  // Opened with or without a controller, since the particles are written either way.
  r.key("menu").beginObject();
  if (h) {
    // The value lists the objects' own scene names, not the field names used here, so renaming an
    // object in the scene changes the report.
    r.key("panels").value(
        shown({&h->startPanel, &h->difficultyPanel, &h->shopPanel, &h->coinsShortOffer, &h->rewardConfirmation,
               settings ? &settings->panel : &none, &h->bestScoresPanel, &h->aboutPanel, &h->quitDimmer, &h->quitDialog,
               &h->pausePanel, panels ? &panels->gameOverPanel : &none, &h->coinTotalDisplay,
               display ? &display->pauseControls : &none, display ? &display->hud : &none,
               display ? &display->runInfo : &none}));
    // The `true` asks for each object's own switch, so one left on inside a hidden panel is still
    // listed.
    r.key("switches")
        .value(shown({&h->musicOnSwitch, &h->musicOffSwitch, &h->effectsOnSwitch, &h->effectsOffSwitch,
                      &h->pauseMusicOnSwitch, &h->pauseMusicOffSwitch, &h->pauseEffectsOnSwitch,
                      &h->pauseEffectsOffSwitch, &h->tiltModeMarker, &h->buttonModeMarker, &h->effectsPlayer},
                     true));
  }
  if (hints)
    r.key("hints").value(
        shown({&hints->leftTouchHint, &hints->rightTouchHint, &hints->tiltWordsHint, &hints->tiltPictureHint}));
  if (setup) {
    // These point into the setup's own lists and are used only within this block, while nothing
    // changes those lists. Backdrops are named before weathers.
    std::vector<const Ref<GameObject>*> scenery;
    for (const Ref<GameObject>& o : setup->backdrops) scenery.push_back(&o);
    for (const Ref<GameObject>& o : setup->weathers) scenery.push_back(&o);
    r.key("scenery").value(shown(scenery));
  }
  std::string playing;
  for (const ParticleEffect* fx : engine.scene().liveComponents<ParticleEffect>())
    if (fx->isPlaying()) join(playing, fx->gameObject().name());
  // An empty string here means that no live effect is playing; the key is there in any case.
  r.key("particles").value(playing);
  // The badge is told by the sprite on its button's own object. The key is written only if the
  // badge, its button and that Image are all there.
  if (const Button* b = badge ? badge->button.get() : nullptr)
    if (const auto* img = b->gameObject().getComponent<Image>()) r.key("badge").value(img->sprite.name);
  if (h) {
    std::string unlocked;
    // Indices 2 to 9 must all exist in selectButton. activeSelf is asked, so a widget counts as
    // unlocked even while a parent hides it.
    for (std::size_t n = 2; n <= 9; ++n)
      if (const GameObject* e = h->selectButton.at(n).get(); e && e->activeSelf()) join(unlocked, e->name());
    r.key("unlockedWidgets").value(unlocked);
    std::vector<std::pair<const char*, const Ref<Text>*>> texts = {{"totalCoins", &h->coinTotalText},
                                                                   {"needCoin", &h->coinsMissingText}};
    // The row's bestScoreText serves as the JSON key, so a difficulty added to the table gets its
    // own entry here without further change.
    for (const DifficultyRow& row : kDifficulties)
      texts.emplace_back(row.bestScoreText, &h->bestScoreTexts.at(index(row.difficulty)));
    // An unset text drops its key, which tells it apart from a text that is set but empty.
    for (auto [key, text] : texts)
      if (const Text* t = text->get()) r.key(key).value(t->text);
    if (const Button* b = h->quitButton.get()) r.key("bbtClickable").value(b->interactable);
    if (const AudioSource* a = h->music.get()) r.key("musicPlaying").value(a->isPlaying());
    if (const AudioSource* a = h->effectLoop.get()) {
      r.key("effectLoopPlaying").value(a->isPlaying());
      r.key("effectLoopVolume").value(static_cast<double>(a->getVolume()));
    }
    if (const AudioSource* a = h->coinSound.get()) r.key("coinVolume").value(static_cast<double>(a->getVolume()));
  }
  r.endObject();
}

void services(Engine& engine, JsonWriter& r) {
  r.key("urlsOpened").value(static_cast<long long>(engine.openedUrls().size()));
  // Without the system the whole "ads" object is left out, rather than filled with zeros.
  if (const AdNetwork* ads = engine.system<AdNetwork>()) {
    const AdNetwork::Counts& c = ads->counts();
    r.key("ads").beginObject();
    r.key("mode").value(AdNetwork::modeName(ads->mode()));
    r.key("bannerLoads").value(c.bannerLoads);
    r.key("bannerClicks").value(c.bannerClicks);
    r.key("interstitialsShown").value(c.interstitialsShown);
    r.key("rewardedShown").value(c.rewardedShown);
    r.key("rewardsGranted").value(c.rewardsGranted);
    r.key("loadsFailed").value(c.loadsFailed);
    r.endObject();
  }
  // Read before the quit hooks run: this quit's own reminder is not in it yet.
  if (const NotificationService* notes = engine.system<NotificationService>()) {
    r.key("reminders").beginObject();
    r.key("pending").value(static_cast<long long>(notes->pending().size()));
    r.key("shownAtLaunch").value(static_cast<long long>(notes->shownAtLaunch()));
    r.endObject();
  }
}

// The run's pickups and hazards, summed over the pooled objects.
void pickupsAndHazards(Engine& engine, JsonWriter& r) {
  // These sums are written even when nothing adds to them, so a scene without pickups or enemies
  // reports 0.
  long long coinsTaken = 0, flights = 0, catches = 0;
  // Inactive ones count too: a pooled object keeps what it did before it was put away.
  for (GameObject* o : engine.scene().objects()) {
    // The four tests are independent, so an object with several of these components adds to each
    // sum. Both kinds of enemy feed the one catch count.
    if (auto* c = o->getComponent<PickupCollector>()) coinsTaken += c->coinsTaken;
    if (auto* j = o->getComponent<JumpPowerup>()) flights += j->flightsStarted();
    if (auto* en = o->getComponent<Enemy>()) catches += en->catches();
    if (auto* m = o->getComponent<RoamingEnemy>()) catches += m->catches();
  }
  r.key("coinsThisRun").value(coinsTaken);
  r.key("flights").value(flights);
  r.key("enemyCatches").value(catches);
  // Every explosion plays its sound when it comes up, whatever the volume.
  const AudioSystem* audio = engine.system<AudioSystem>();
  r.key("explosions").value(static_cast<long long>(audio ? audio->playCount("explosion") : 0));
}

// The daily climb, in its sessions only: the date, its kept best and
// ghost, and the streak as it stands today.
void dailyClimb(Engine& engine, JsonWriter& r) {
  const DailySession* session = engine.system<DailySession>();
  // Other sessions get no "daily" object at all, so its presence marks a daily run.
  if (!session || !session->day()) return;
  const daily::Day day = *session->day();
  const DailyRecords records(engine.prefs());
  const auto best = records.best(day);
  const auto ghost = records.ghost(day);
  r.key("daily").beginObject();
  r.key("date").value(daily::formatDate(day));
  // A missing record is written as 0, which looks the same as a stored score of 0.
  r.key("best").value(static_cast<long long>(best ? best->score : 0));
  r.key("ghostFrames").value(static_cast<long long>(ghost ? ghost->frames() : 0));
  // The streak is counted from today's date, not the session's day; the two need not be the same.
  r.key("streak").value(static_cast<long long>(records.streak(daily::today())));
  // A friend's ghost raced against, which the store never keeps.
  r.key("challengeFrames").value(static_cast<long long>(session->challenge() ? session->challenge()->frames() : 0));
  r.endObject();
}

}  // namespace

// Leaves the root object open for finish. The seed is widened to a signed 64-bit number, so
// 4294967295 is written as itself and not as -1.
void RunReport::captureRun(Engine& engine, long frames, std::uint32_t seed) {
  json_.beginObject();
  json_.key("frames").value(static_cast<long long>(frames));
  json_.key("time").value(static_cast<double>(engine.clock().time()));
  json_.key("timeScale").value(static_cast<double>(engine.clock().timeScale()));
  json_.key("seed").value(static_cast<long long>(seed));
  // The order of these calls is the order of the keys in the report.
  runManager(engine, json_);
  services(engine, json_);
  pickupsAndHazards(engine, json_);
  menu(engine, json_);
  dailyClimb(engine, json_);
  json_.key("hookErrors").value(static_cast<long long>(engine.scene().hookErrors()));
  json_.key("objects").value(static_cast<long long>(engine.scene().objects().size()));
}

std::string RunReport::finish(Engine& engine) {
  json_.key("prefs").beginObject();
  for (const PrefEntry& p : engine.prefs().entries()) {
    // The key goes out before the type is looked at, so each PrefType needs a case below: one
    // without would leave a key with no value and break the JSON.
    json_.key(p.key);
    switch (p.type) {
      case PrefType::Int: json_.value(static_cast<long long>(p.i)); break;
      case PrefType::Float: json_.value(static_cast<double>(p.f)); break;
      case PrefType::String: json_.value(p.s); break;
    }
  }
  json_.endObject();
  // Closes the root that captureRun opened.
  json_.endObject();
  return json_.str();
}

}  // namespace zibbly
