#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Vec.hpp"

namespace zibbly {

/// What the browser page, and the tests that drive it, can read from the
/// running game: `window.zibbly.locate(name)`, `window.zibbly.status` and
/// `window.zibbly.clock` (see web/shell.html). Natively nothing reads them and these do nothing.
namespace pagehooks {

/// Answers locate(name): the window point (CSS pixels, origin top-left) of
/// the button or object of that name, or nullopt.
void setLocator(std::function<std::optional<Vec2>(const std::string& name)> locate);
/// Makes the JSON object `make` gives the page's window.zibbly.status.
/// Natively `make` is never called: nothing reads the status there, and the
/// report it builds walks the whole scene.
void publishStatus(const std::function<std::string()>& make);
/// Sets window.zibbly.clock to {frames, time, frameTime}: the frames run and
/// the game clock after each one (cheap enough for every frame).
void publishClock(long frames, double time, double frameTime);

/// A rectangle of the page in CSS pixels, origin top-left.
struct PageRect {
  float x = 0, y = 0, w = 0, h = 0;
};
/// Sets window.zibbly.screen to {column, game, stripTop}: where the game
/// stands in the page: its column, the part its world is drawn in, and the
/// top of the banner's strip.
void publishScreen(PageRect column, PageRect game, float stripTop);

}  // namespace pagehooks
}  // namespace zibbly
