#pragma once

namespace zibbly {

class Engine;
class GameObject;
class MenuController;
struct SceneRefs;

// The pieces of the menu builder, in the order buildMenu calls them (later
// pieces draw on top of earlier ones). Each makes its widgets in their final
// form and hands the menu controller the ones it shows, hides or fills.
namespace menuparts {

/// The in-run display: the score plate, the pause button and the steering hints.
void buildInRunDisplay(Engine& e, SceneRefs& refs);
/// The main menu on the start panel: the character badge, the play button and
/// the round buttons under it (settings, shop, best scores, quit, about).
void buildMainMenu(Engine& e, SceneRefs& refs, MenuController& h);
/// The difficulty panel the play button opens.
void buildDifficultyPanel(Engine& e, GameObject& start, MenuController& h);
/// The character shop, the video offer it opens when coins are short, and
/// the confirmation of the reward (also shown by the ads controller).
void buildShop(Engine& e, GameObject& start, MenuController& h);
void buildCoinsShortOffer(Engine& e, GameObject& start, MenuController& h);
void buildRewardConfirmation(Engine& e, GameObject& start, MenuController& h);
/// The settings panel, its switches and their slide-in.
void buildSettings(Engine& e, GameObject& start, MenuController& h);
/// The best scores, the about panel and the quit confirmation.
void buildBestScores(Engine& e, GameObject& start, MenuController& h);
void buildAbout(Engine& e, GameObject& start, MenuController& h);
void buildQuitConfirmation(Engine& e, GameObject& start, MenuController& h);
/// The pause panel, on top of the run and its game-over panel.
void buildPausePanel(Engine& e, GameObject& canvas, MenuController& h);
/// Pale platforms drifting down behind the menu, while the start panel shows.
void buildMenuDrift(Engine& e, GameObject& start);

}  // namespace menuparts
}  // namespace zibbly
