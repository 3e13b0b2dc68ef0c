// The menu's simple dialogs: difficulty, best scores, about, leaving the game.
#include <string>

#include "menu/MenuController.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/KeyShortcut.hpp"
#include "platform/ui/Panel.hpp"
#include "platform/ui/Text.hpp"
#include "scene/MenuKit.hpp"
#include "scene/SceneMenuParts.hpp"
#include "scene/UiBuilder.hpp"
#include "shared/Difficulty.hpp"
#include "shared/HandlerNames.hpp"

namespace zibbly::menuparts {

using namespace menukit;

// The rows come from the same table that bindMenuHandlers walks, so a difficulty added there gets
// both its button here and the handler that starts its run.
void buildDifficultyPanel(Engine& e, GameObject& start, MenuController& h) {
  // One button a difficulty, 230 units apart from the top of the card down;
  // the card grows downward for more than three.
  const float more = static_cast<float>(kDifficultyCount) - 3;
  // The centre drops by half of what the height gains, which keeps the top edge still: three
  // difficulties give -60 + 450 = 390, four give -175 + 565 = 390.
  const Vec2 c{0, -60 - 115 * more}, s{840, 900 + 230 * more};
  GameObject& d = dialog(e, start, "Chose_Dificulty", c, s, "Choose a sky");
  closeButton(e, d, "back_Difficulty", c, s, handlers::kCloseDifficultyPanel);
  for (const DifficultyRow& row : kDifficulties) {
    // Indexes 0, 1 and 2 give 130, -100 and -330. The button covers y - 65 to y + 105 and the note
    // y - 115 to y - 65, so 10 units stay free above the next row's button at y - 125.
    const float y = 130 - 230 * static_cast<float>(index(row.difficulty));
    const std::string name = row.handler;
    Button& sky = ui::labelButton(e, d, name, row.label, {40, y + 20}, {600, 170}, row.handler, 72);
    // This compares addresses, so the loop must take its rows by reference; a copy would never
    // match and no button would get the confirm keys.
    if (&row == &kDifficulties.front()) KeyShortcut::addTo(sky.gameObject(), kConfirmKeys);  // the gentlest sky
    Image& icon = ui::image(e, d, name + " icon", row.icon, {-330, y + 20}, {120, 120});
    icon.raycastTarget = false;
    icon.color = Color::rgb(row.iconTint);
    cardText(e, d, name + " note", row.note, {40, y - 90}, {600, 50}, kSmallestText, Color::rgb(kMuted));
  }
  h.difficultyPanel = inactive(d);
}

void buildBestScores(Engine& e, GameObject& start, MenuController& h) {
  // One row a difficulty, 140 units apart; the card grows downward for more than three.
  const float more = static_cast<float>(kDifficultyCount) - 3;
  // As on the difficulty panel, the shift is half the growth and the top stays at 430: five
  // difficulties give a centre of -140 and a height of 1140, and -140 + 570 = 430.
  const Vec2 c{0, 0.0f - 70 * more}, s{820, 860 + 140 * more};
  GameObject& best = dialog(e, start, "comePanel", c, s, "Best scores");
  closeButton(e, best, "highscore_bck", c, s, handlers::kCloseBestScores);
  // Makes the label and the number but returns only the number, which is the part the controller
  // keeps. The label spans x -360 to 20 and the number 80 to 380, so the two don't meet.
  auto row = [&](const char* name, const char* label, float y) -> Text& {
    cardText(e, best, std::string(name) + " label", label, {-170, y}, {380, 90}, 58, Color::rgb(kMuted)).align =
        LabelStyle::Align::Left;
    Text& t = cardText(e, best, name, "0", {230, y}, {300, 110}, 90);
    t.align = LabelStyle::Align::Right;
    return t;
  };
  ui::image(e, best, "best trophy", "ui_trophy", {0, 170}, {140, 140}).raycastTarget = false;
  // The first three rows stand at 10, -130 and -270. Each text is stored under its difficulty's
  // index, so the order of the table doesn't matter to whoever looks one up.
  for (const DifficultyRow& d : kDifficulties)
    h.bestScoreTexts.at(index(d.difficulty)) =
        row(d.bestScoreText, d.bestScoreLabel, 10 - 140 * static_cast<float>(index(d.difficulty)));
  h.bestScoresPanel = inactive(best);
}

void buildAbout(Engine& e, GameObject& start, MenuController& h) {
  const Vec2 c{0, 0}, s{840, 980};
  GameObject& about = dialog(e, start, "about_Panel", c, s, "About");
  closeButton(e, about, "back_from_about", c, s, handlers::kCloseAbout);
  Text& blurb = cardText(e, about, "about text",
                         "Bounce from platform to platform, collect coins and climb as high as you can. "
                         "Mind the enemies!",
                         {0, 160}, {700, 260}, 46);
  blurb.bold = false;
  ui::image(e, about, "about mascot", "right_P1", {0, -60}, {170, 187}).raycastTarget = false;
  // Both buttons get an empty caption; their words are separate card texts in the muted colour,
  // centred 115 units lower (-290 to -405).
  captionedButton(e, about, "Rate_Us", "ui_star", {-150, -290}, handlers::kOpenRatingPage, "");
  captionedButton(e, about, "more_games", "ui_more", {150, -290}, handlers::kOpenDeveloperPage, "");
  cardText(e, about, "rate caption", "Rate us", {-150, -405}, {300, 60}, kSmallestText, Color::rgb(kMuted));
  cardText(e, about, "more caption", "More games", {150, -405}, {300, 60}, kSmallestText, Color::rgb(kMuted));
  h.aboutPanel = inactive(about);
}

void buildQuitConfirmation(Engine& e, GameObject& start, MenuController& h) {
  // The dimmer and the dialog are two objects.
  GameObject& dim = ui::node(e, start, "confirm_Quit");
  // Built before the card so that it draws beneath it; swapping the two would dim the dialog
  // itself.
  ui::panel(e, dim, "confirm_Quit dim", {}, {1080, 1920}, {}).makeDimmer(0.55f);
  GameObject& box = ui::node(e, start, "confirm_Quit2");
  ui::panel(e, box, "confirm_Quit2 card", {0, 30}, {800, 480}, Color::rgb(kCream));
  cardText(e, box, "confirm_Quit2 title", "Leave the game?", {0, 150}, {700, 110}, 72, Color::rgb(kTitle));
  // There is no close button on this dialog, so Stay is its own widget for backing out.
  ui::labelButton(e, box, "Quitt", "Quit", {-180, -70}, {300, kSwitch}, handlers::kQuit, 60);
  ui::labelButton(e, box, "No_Quit", "Stay", {180, -70}, {300, kSwitch}, handlers::kCancelQuit, 60);
  // The two are siblings under the start panel, so activating one doesn't bring up the other: the
  // controller gets both and has to show and hide them as a pair.
  h.quitDimmer = inactive(dim);
  h.quitDialog = inactive(box);
}

}  // namespace zibbly::menuparts
