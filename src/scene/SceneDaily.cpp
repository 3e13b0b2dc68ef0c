// The daily climb's parts of the scene: the menu's button with the streak
// beside it, and, in a daily climb's build only, the climb and its ghost.
#include <string>

#include "platform/engine/Engine.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Panel.hpp"
#include "platform/ui/Text.hpp"
#include "run/DailyClimb.hpp"
#include "run/DailySession.hpp"
#include "scene/GameScene.hpp"
#include "scene/MenuKit.hpp"
#include "scene/SceneKit.hpp"
#include "scene/SceneRefs.hpp"
#include "scene/UiBuilder.hpp"
#include "shared/DailyRecords.hpp"
#include "shared/HandlerNames.hpp"

namespace zibbly {

void buildDaily(Engine& e, SceneRefs& refs, bool climbing) {
  Scene& scene = e.scene();
  using namespace menukit;
  // Beside the play button, with the days in a row over it.
  GameObject& row = ui::node(e, *refs.menuContent, "daily row");
  captionedButton(e, row, "dailyClimb", "ui_star", {-345, -250}, handlers::kDailyClimb, "Daily");
  const int streak = DailyRecords(e.prefs()).streak(daily::today());
  Panel& streakPlate = ui::panel(e, row, "dailyStreak plate", {-345, -120}, {230, 76}, Color::rgb(kInk, 0.5f));
  streakPlate.cornerRadius = 38;
  streakPlate.shadowColor.a = 0;
  ui::text(e, row, "dailyStreak", std::to_string(streak) + (streak == 1 ? " day" : " days"), {-345, -120}, {220, 70},
           46, Color::rgb(kGold));
  if (DailySession* session = e.system<DailySession>())
    e.bindHandler(handlers::kDailyClimb, [session, &e] { session->startToday(e); });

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
  climb.ghostAlpha = look.color.a;

  // Under the game-over card's buttons.
  GameObject& card = *refs.gameOverPanel;
  climb.challengeButton = inactive(ui::labelButton(e, card, "challengeFriend", "Challenge a friend", {0, -420},
                                                   {680, 140}, handlers::kChallengeFriend, 54)
                                       .gameObject());
  climb.challengeNote = ui::text(e, card, "challengeNote", "", {0, -545}, {900, 80}, 40);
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
