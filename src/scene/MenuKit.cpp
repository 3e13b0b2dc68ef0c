/*
 * Builds the menu's shared pieces by calling the ui builders with fixed offsets, then adjusting
 * what they return. Nothing is kept between calls. dialog and closeButton both work from a card's
 * centre and size, so a caller hands them the same pair.
 */
#include "scene/MenuKit.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Panel.hpp"
#include "platform/ui/Text.hpp"
#include "scene/UiBuilder.hpp"

namespace zibbly::menukit {

Text& cardText(Engine& e, GameObject& parent, const std::string& name, const std::string& value, Vec2 pos, Vec2 size,
               float fontSize, Color color) {
  Text& t = ui::text(e, parent, name, value, pos, size, fontSize, color);
  t.outline.a = 0;
  return t;
}

// Children go in from back to front: dimmer, card, title. An empty title adds no text object. The
// root is left switched on; a caller that wants it hidden passes it to inactive.
GameObject& dialog(Engine& e, GameObject& parent, const std::string& name, Vec2 centre, Vec2 size,
                   const std::string& title) {
  GameObject& root = ui::node(e, parent, name);
  ui::panel(e, root, name + " dim", {}, {1080, 1920}, {}).makeDimmer(0.55f);
  ui::panel(e, root, name + " card", centre, size, Color::rgb(kCream));
  if (!title.empty())
    cardText(e, root, name + " title", title, {centre.x, centre.y + size.y / 2 - 110}, {size.x - 160, 120}, 76,
             Color::rgb(kTitle));
  return root;
}

Button& closeButton(Engine& e, GameObject& parent, const std::string& name, Vec2 centre, Vec2 size,
                    const std::string& handler) {
  // Set 55 units in from both edges, the 150-unit button reaches 20 units past the card's corner.
  return ui::button(e, parent, name, "ui_close", {centre.x + size.x / 2 - 55, centre.y + size.y / 2 - 55},
                    {kCloseButton, kCloseButton}, handler);
}

Button& captionedButton(Engine& e, GameObject& parent, const std::string& name, const char* sprite, Vec2 pos,
                        const std::string& handler, const std::string& caption) {
  Button& b = ui::button(e, parent, name, sprite, pos, {kRoundButton, kRoundButton}, handler);
  // A child of the button, so the offset is from its centre: -170 / 2 - 30 = -115, with the box's
  // top at the button's lower edge.
  ui::text(e, b.gameObject(), name + " caption", caption, {0, -kRoundButton / 2 - 30}, {260, 60}, kSmallestText);
  return b;
}

Text& coinAmount(Engine& e, GameObject& parent, const std::string& name, const std::string& value, Vec2 pos,
                 float height, Color color) {
  // At height 100 the icon spans -110 to -10 from pos.x and the number's box 10 to 260.
  ui::image(e, parent, name + " icon", "ui_coin_icon", {pos.x - height * 0.6f, pos.y}, {height, height}).raycastTarget =
      false;
  Text& t =
      ui::text(e, parent, name, value, {pos.x + height * 1.35f, pos.y}, {height * 2.5f, height}, height * 0.8f, color);
  t.align = LabelStyle::Align::Left;
  return t;
}

Ref<GameObject> inactive(GameObject& o) {
  o.setActive(false);
  return Ref<GameObject>(o);
}

}  // namespace zibbly::menukit
