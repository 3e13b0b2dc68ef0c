#pragma once
#include <functional>
#include <string>

#include "platform/core/Color.hpp"
#include "platform/core/Vec.hpp"

namespace zibbly {

class Button;
class Engine;
class GameObject;
class Image;
class Panel;
class Text;

/// Small helpers for authoring interface widgets in canvas units (1080 x 1920,
/// origin at the centre, y up).
namespace ui {

GameObject& node(Engine& e, GameObject& parent, const std::string& name, Vec2 pos = {}, Vec2 size = {100, 100});
Image& image(Engine& e, GameObject& parent, const std::string& name, const std::string& sprite, Vec2 pos, Vec2 size);
Panel& panel(Engine& e, GameObject& parent, const std::string& name, Vec2 pos, Vec2 size, Color color);
Text& text(Engine& e, GameObject& parent, const std::string& name, const std::string& value, Vec2 pos, Vec2 size,
           float fontSize, Color color = Color::rgb(0xFFFFFF));
/// A button with an icon sprite; `handler` names the engine handler its click runs (may be empty).
Button& button(Engine& e, GameObject& parent, const std::string& name, const std::string& sprite, Vec2 pos, Vec2 size,
               const std::string& handler = {});
/// A wide pill button with a label.
Button& labelButton(Engine& e, GameObject& parent, const std::string& name, const std::string& label, Vec2 pos,
                    Vec2 size, const std::string& handler = {}, float fontSize = 60);

}  // namespace ui
}  // namespace zibbly
