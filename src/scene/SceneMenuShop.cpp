// The character shop and the two dialogs about coins it leads to.
#include <string>

#include "menu/MenuController.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Panel.hpp"
#include "platform/ui/Text.hpp"
#include "scene/MenuKit.hpp"
#include "scene/SceneMenuParts.hpp"
#include "scene/UiBuilder.hpp"
#include "services/AdsController.hpp"
#include "shared/CharacterRoster.hpp"
#include "shared/HandlerNames.hpp"

namespace zibbly::menuparts {

using namespace menukit;

// Nine cards in a 3 by 3 grid, filled row by row from the top. The first character gets a select
// button alone; the other cards hold both states at once, locked and owned, and the controller
// receives the parts that differ.
void buildShop(Engine& e, GameObject& start, MenuController& h) {
  const Vec2 c{0, -60}, s{1020, 1600};
  GameObject& shop = dialog(e, start, "selectP", c, s, "Characters");
  closeButton(e, shop, "gobackselect", c, s, handlers::kCloseShop);
  const float xs[3] = {-325, 0, 325};
  const float ys[3] = {345, -85, -515};
  for (int slot = 1; slot <= 9; ++slot) {
    // Slot 6 has index 5: column 5 % 3 = 2 and row 5 / 3 = 1, so {325, -85}. Rows are 430 apart
    // and cards 420 high, which leaves 10 units, enough for the shadow's drop of 8.
    const Vec2 at{xs[(slot - 1) % 3], ys[(slot - 1) / 3]};
    const std::string n = std::to_string(slot);
    GameObject& card = ui::node(e, shop, "slot" + n, at);
    ui::panel(e, card, "slot" + n + " card", {}, {300, 420}, Color::rgb(kSlot)).shadowOffset = {0, -8};
    // The result is dereferenced unchecked, so the roster must have an entry for every slot from 1
    // to 9.
    const auto entry = *CharacterRoster::bySlot(slot);
    ui::image(e, card, "slot" + n + " character", entry.leftSprite, {0, 70}, {180, 198}).raycastTarget = false;
    const Vec2 buttonAt{0, -125}, buttonSize{260, kSwitch};
    // Skipping the rest leaves index 1 of the controller's three arrays unset here.
    if (slot == 1) {
      ui::labelButton(e, card, "player11", "Select", buttonAt, buttonSize, handlers::kPickFirstCharacter, 46);
      continue;
    }
    // Locked: a veil with a padlock over the character, and the price on the buy button.
    GameObject& locked = ui::node(e, card, "u" + n);
    ui::panel(e, locked, "u" + n + " veil", {0, 70}, {250, 230}, Color::rgb(kInk, 0.35f)).shadowColor.a = 0;
    ui::image(e, locked, "u" + n + " lock", "ui_lock", {0, 70}, {120, 120}).raycastTarget = false;
    Button& buy = ui::labelButton(e, card, "uc" + n, "", buttonAt, buttonSize, handlers::kBuyCharacter[slot]);
    coinAmount(e, buy.gameObject(), "uc" + n + " price", std::to_string(MenuController::kPrice), {-30, 4}, 60,
               Color::rgb(0xFFFFFF));
    // Same place and size as the buy button, so only one of the two may be active at a time.
    Button& pick =
        ui::labelButton(e, card, "e" + n, "Select", buttonAt, buttonSize, handlers::kPickCharacter[slot], 46);
    // The arrays are indexed by slot, not from zero, so they must reach index 9.
    const auto index = static_cast<std::size_t>(slot);
    h.lockVeil.at(index) = locked;
    h.buyButton.at(index) = buy.gameObject();
    h.selectButton.at(index) = inactive(pick.gameObject());
  }
  h.shopPanel = inactive(shop);
}

// The "0" is a placeholder: the controller keeps the text so that the missing amount can be filled
// in.
void buildCoinsShortOffer(Engine& e, GameObject& start, MenuController& h) {
  const Vec2 c{0, 0}, s{920, 900};
  GameObject& offer = dialog(e, start, "videoWatchPanel", c, s, "Not enough coins");
  closeButton(e, offer, "backVid", c, s, handlers::kCloseCoinsShortOffer);
  cardText(e, offer, "need caption", "You need", {0, 200}, {700, 70}, 52, Color::rgb(kMuted));
  h.coinsMissingText = coinAmount(e, offer, "needCoin", "0", {-20, 80}, 120, Color::rgb(kInk));
  h.coinsMissingText->outline.a = 0;
  cardText(e, offer, "need caption 2", "more coins for this character", {0, -30}, {760, 70}, 46, Color::rgb(kMuted));
  // The caption uses the constant that HandleUserEarnedReward pays out, so the promise and the
  // payment stay equal.
  ui::labelButton(e, offer, "UserChoseToWatchAd", "Watch  +" + std::to_string(AdsController::kRewardCoins), {40, -230},
                  {560, 160}, handlers::kWatchRewardedVideo, 60);
  // The icon's box ends at x = -225 and the button starts at -240; ignoring raycasts keeps that
  // overlap pressable.
  ui::image(e, offer, "watch icon", "ui_video", {-290, -230}, {130, 130}).raycastTarget = false;
  h.coinsShortOffer = inactive(offer);
}

// The amount is fixed when the scene is built, which works because each reward adds the same
// kRewardCoins.
void buildRewardConfirmation(Engine& e, GameObject& start, MenuController& h) {
  const Vec2 c{0, 0}, s{760, 700};
  GameObject& ok = dialog(e, start, "okyOB", c, s, "Reward!");
  coinAmount(e, ok, "reward amount", "+" + std::to_string(AdsController::kRewardCoins), {-40, 60}, 130,
             Color::rgb(kInk))
      .outline.a = 0;
  cardText(e, ok, "reward caption", "coins added to your total", {0, -60}, {700, 60}, 44, Color::rgb(kMuted));
  ui::labelButton(e, ok, "okayGOT", "OK", {0, -200}, {360, kSwitch}, handlers::kCloseRewardConfirmation, 64);
  h.rewardConfirmation = inactive(ok);
}

}  // namespace zibbly::menuparts
