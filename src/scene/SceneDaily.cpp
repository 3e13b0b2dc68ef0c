// The daily climb's parts of the scene: the menu's button with the streak
// beside it, the stats page, and, in a daily climb's build only, the climb,
// its ghost and the card's challenge.
#include <string>

#include "menu/StatsPanel.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Panel.hpp"
#include "platform/ui/Text.hpp"
#include "run/DailyClimb.hpp"
#include "run/DailySession.hpp"
#include "run/RunStats.hpp"
#include "scene/GameScene.hpp"
#include "scene/MenuKit.hpp"
#include "scene/SceneKit.hpp"
#include "scene/SceneRefs.hpp"
#include "scene/UiBuilder.hpp"
#include "shared/DailyRecords.hpp"
#include "shared/HandlerNames.hpp"

namespace zibbly {

namespace {

/// The stats page and its button, on the other side of the play button; and
/// what keeps its figures at the end of each run.
void buildStats(Engine& e, SceneRefs& refs, GameObject& row) {
  using namespace menukit;
  // The keeper sits on an object of its own, so it stays active while the page is hidden.
  auto& keeper = e.scene().createObject("run stats").addComponent<RunStats>();
  keeper.game = refs.game;
  keeper.pickups = refs.pickups;

  captionedButton(e, row, "openStats", "ui_more", {345, -250}, handlers::kOpenStats, "Stats");
  // The dialog and its close button share this centre and size; change them together or the button
  // leaves the card's corner, here at (375, 475).
  const Vec2 c{0, 0}, s{860, 1060};
  GameObject& page = dialog(e, *refs.startPanel, "statsPanel", c, s, "Stats");
  closeButton(e, page, "closeStats", c, s, handlers::kCloseStats);
  auto& stats = page.addComponent<StatsPanel>();
  float y = 290;
  // Adds one row, label on the left and figure on the right, and moves y down 115 units for the
  // next, so the order of the calls is the order on the page: 290, 175, 60 and so on. The "0" is
  // only the starting text. The label's box ends at x 10 and the figure's begins at 20.
  auto line = [&](const std::string& name, const std::string& label) -> Ref<Text> {
    cardText(e, page, name + " label", label, {-190, y}, {400, 80}, 48, Color::rgb(kMuted)).align =
        LabelStyle::Align::Left;
    Text& t = cardText(e, page, name, "0", {210, y}, {380, 90}, 54);
    t.align = LabelStyle::Align::Right;
    y -= 115;
    return t;
  };
  stats.runs = line("statsRuns", "Runs played");
  stats.coins = line("statsCoins", "Coins earned");
  // One row for each difficulty, stored by its index rather than by its place in the table. With n
  // difficulties the page's last row is centred at 290 - 115 * (n + 3), so 3 give -400; the card's
  // lower edge is at -530.
  for (const DifficultyRow& d : kDifficulties)
    stats.skies.at(index(d.difficulty)) = line(std::string("stats") + d.label, std::string(d.label) + " best");
  stats.streak = line("statsStreak", "Daily streak");
  stats.bestDaily = line("statsBestDaily", "Best daily");
  stats.panel = inactive(page);
  // The handlers run after this function has returned, so they hold a copy of the reference, not
  // the local name.
  Ref<StatsPanel> ref(stats);
  e.bindHandler(handlers::kOpenStats, [ref] { ref->open(); });
  e.bindHandler(handlers::kCloseStats, [ref] { ref->close(); });
}

}  // namespace

// Needs refs already filled: the pickups from buildHazards, the panels, menu content, setup and
// display from buildInterface. The menu's parts are built either way; `climbing` adds the rest.
void buildDaily(Engine& e, SceneRefs& refs, bool climbing) {
  Scene& scene = e.scene();
  using namespace menukit;
  // Beside the play button, with the days in a row over it.
  GameObject& row = ui::node(e, *refs.menuContent, "daily row");
  captionedButton(e, row, "dailyClimb", "ui_star", {-345, -250}, handlers::kDailyClimb, "Daily");
  // Read once, as the scene is built; nothing here updates the label later. A streak of 1 reads "1
  // day", 0 reads "0 days".
  const int streak = DailyRecords(e.prefs()).streak(daily::today());
  Panel& streakPlate = ui::panel(e, row, "dailyStreak plate", {-345, -120}, {230, 76}, Color::rgb(kInk, 0.5f));
  streakPlate.cornerRadius = 38;
  streakPlate.shadowColor.a = 0;
  ui::text(e, row, "dailyStreak", std::to_string(streak) + (streak == 1 ? " day" : " days"), {-345, -120}, {220, 70},
           46, Color::rgb(kGold));
  // Looked up before the climbing check because the menu's button needs it in both builds; without
  // it the build stops with an exception.
  DailySession* session = e.system<DailySession>();
  if (!session) throw MissingReferenceError("no daily session: the scenes were not registered");
  // The handler keeps a plain pointer and a reference, so the session and the engine must outlive
  // it.
  e.bindHandler(handlers::kDailyClimb, [session, &e] { session->startToday(e); });
  buildStats(e, refs, row);

  if (!climbing) return;
  GameObject& ghostObj = scene.createObject("Ghost");
  SpriteRenderer& look = kit::addSprite(e, ghostObj, "left_P1", 9);
  look.color.a = 0.45f;
  ghostObj.setActive(false);
  GameObject& climbObj = scene.createObject("daily climb");
  auto& climb = climbObj.addComponent<DailyClimb>();
  climb.game = refs.game;
  climb.setup = refs.setup;
  climb.display = refs.display;
  climb.startPanel = refs.startPanel;
  climb.menuContent = refs.menuContent;
  climb.ghost = look;
  // Copied from the sprite, so it has to come after the alpha is set above.
  climb.ghostAlpha = look.color.a;

  // Under the game-over card's buttons.
  GameObject& card = *refs.gameOverPanel;
  // The button's top edge, -420 + 70 = -350, meets the lower edge of the retry and home buttons,
  // and lies 20 units below the card. The note under it starts 15 units further down.
  climb.challengeButton = inactive(ui::labelButton(e, card, "challengeFriend", "Challenge a friend", {0, -420},
                                                   {680, 140}, handlers::kChallengeFriend, 54)
                                       .gameObject());
  climb.challengeNote = ui::text(e, card, "challengeNote", "", {0, -545}, {900, 80}, 40);
  // The plate and the text are placed relative to this node, so switching it on or off shows or
  // hides both.
  GameObject& notice = ui::node(e, *refs.hud, "ghostRefused", {0, 560});
  Panel& plate = ui::panel(e, notice, "ghostRefused plate", {}, {1000, 150}, Color::rgb(kInk, 0.75f));
  plate.cornerRadius = 40;
  plate.shadowColor.a = 0;
  climb.refusedText = ui::text(e, notice, "ghostRefused text", "", {}, {960, 140}, 40);
  climb.refusedNotice = inactive(notice);
  Ref<DailyClimb> ref(climb);
  e.bindHandler(handlers::kChallengeFriend, [ref] {
    if (ref) ref->challengeFriend();
  });
}

}  // namespace zibbly
