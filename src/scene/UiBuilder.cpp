/*
 * Builds interface widgets as scene objects, each made of a child object with one or two
 * components on it. Every helper goes through node for the object; both button helpers start from
 * image and add a Button to the same object, so picture and click area move together. Positions
 * are relative to the parent, and the returned references let callers adjust what the helpers set.
 */
#include "scene/UiBuilder.hpp"

#include "platform/assets/SpriteLibrary.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Panel.hpp"
#include "platform/ui/Text.hpp"

namespace zibbly::ui {

GameObject& node(Engine& e, GameObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
  GameObject& o = e.scene().createObject(name, &parent);
  o.setLocalPosition({pos.x, pos.y, 0});
  (void)size;
  return o;
}

Image& image(Engine& e, GameObject& parent, const std::string& name, const std::string& sprite, Vec2 pos, Vec2 size) {
  GameObject& o = node(e, parent, name, pos);
  auto& img = o.addComponent<Image>();
  img.size = size;
  img.sprite = e.sprites().load(sprite);
  // Keeps the sprite's proportions within the given size.
  img.preserveAspect = true;
  return img;
}

Panel& panel(Engine& e, GameObject& parent, const std::string& name, Vec2 pos, Vec2 size, Color color) {
  GameObject& o = node(e, parent, name, pos);
  auto& p = o.addComponent<Panel>();
  p.size = size;
  p.color = color;
  return p;
}

Text& text(Engine& e, GameObject& parent, const std::string& name, const std::string& value, Vec2 pos, Vec2 size,
           float fontSize, Color color) {
  GameObject& o = node(e, parent, name, pos);
  auto& t = o.addComponent<Text>();
  t.size = size;
  t.text = value;
  t.fontSize = fontSize;
  t.color = color;
  // Every text starts with a dark outline; a caller that wants none sets its alpha to 0
  // afterwards.
  t.outline = Color::rgb(0x203040, 0.85f);
  return t;
}

Button& button(Engine& e, GameObject& parent, const std::string& name, const std::string& sprite, Vec2 pos, Vec2 size,
               const std::string& handler) {
  Image& img = image(e, parent, name, sprite, pos, size);
  auto& b = img.gameObject().addComponent<Button>();
  // Clicks are wired by handler name; an empty name adds no entry.
  if (!handler.empty()) b.onClick.push_back(handler);
  return b;
}

Button& labelButton(Engine& e, GameObject& parent, const std::string& name, const std::string& label, Vec2 pos,
                    Vec2 size, const std::string& handler, float fontSize) {
  Image& img = image(e, parent, name, "ui_button_wide", pos, size);
  // The pill must fill whatever size is asked for, such as 560 x 160, so its proportions are given
  // up.
  img.preserveAspect = false;
  auto& b = img.gameObject().addComponent<Button>();
  if (!handler.empty()) b.onClick.push_back(handler);
  // A child of the button, so it hides and moves with it. It is created even for an empty label.
  text(e, img.gameObject(), name + " label", label, {0, 6}, {size.x, size.y}, fontSize);
  return b;
}

}  // namespace zibbly::ui
