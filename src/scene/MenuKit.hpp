#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Color.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Vec.hpp"
#include "platform/input/Input.hpp"

namespace zibbly {

class Button;
class Engine;
class GameObject;
class Text;

/// Helpers the menu's builders share: the palette, dialogs and the buttons
/// and texts that sit on them.
///
/// Layout is in canvas units (1080 x 1920, origin at the centre, y up); at the
/// default 540 x 960 window one unit is half a pixel. Draw order is hierarchy
/// order: later siblings are on top, so every dialog is a child added after
/// what it covers.
namespace menukit {

// The palette of the interface (see the art direction).
inline constexpr std::uint32_t kInk = 0x2B2340;    // outlines, dark text
inline constexpr std::uint32_t kCream = 0xFFF7E8;  // dialog cards
inline constexpr std::uint32_t kSlot = 0xFFE9C7;   // shop slot cards
inline constexpr std::uint32_t kMuted = 0x6B6480;  // captions on cards
inline constexpr std::uint32_t kTitle = 0xFF7A3D;  // dialog titles
inline constexpr std::uint32_t kGold = 0xFFD23F;   // coin numbers on the scene

// Sizes of the round buttons. A thumb wants 44 CSS pixels; on a 360 x 640
// phone, with the banner's strip kept, a canvas unit is 0.306 of one, so no
// button is under 144 units (kSwitch: the settings' and the pause panel's
// switches, the corner buttons).
inline constexpr float kBigButton = 320;
inline constexpr float kRoundButton = 170;
inline constexpr float kSwitch = 150;
inline constexpr float kCloseButton = kSwitch;
/// The smallest text: 12 CSS pixels on that phone.
inline constexpr float kSmallestText = 40;

// The keys of the pause and resume buttons.
inline const std::vector<Key> kPauseKeys = {Key::P, Key::Space, Key::PadStart};
// The keys that press each panel's main choice (play, a sky, resume, retry):
// Enter on a keyboard, A on a gamepad.
inline const std::vector<Key> kConfirmKeys = {Key::Enter, Key::PadA};

/// Text on a light card: dark, no outline.
Text& cardText(Engine& e, GameObject& parent, const std::string& name, const std::string& value, Vec2 pos, Vec2 size,
               float fontSize, Color color = Color::rgb(kInk));
/// A dialog: a dimmer over everything behind it and a card with a soft shadow
/// and a title. Returns the dialog's root (the object that is shown and hidden).
GameObject& dialog(Engine& e, GameObject& parent, const std::string& name, Vec2 centre, Vec2 size,
                   const std::string& title);
/// The close button at a card's top-right corner.
Button& closeButton(Engine& e, GameObject& parent, const std::string& name, Vec2 centre, Vec2 size,
                    const std::string& handler);
/// A round icon button with a short caption under it (on the scene).
Button& captionedButton(Engine& e, GameObject& parent, const std::string& name, const char* sprite, Vec2 pos,
                        const std::string& handler, const std::string& caption);
/// A coin icon followed by a number, centred on `pos`.
Text& coinAmount(Engine& e, GameObject& parent, const std::string& name, const std::string& value, Vec2 pos,
                 float height, Color color);
/// Switches `o` off and hands back a reference to it.
Ref<GameObject> inactive(GameObject& o);

}  // namespace menukit
}  // namespace zibbly
