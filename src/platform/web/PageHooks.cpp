/*
 * Links the game and the page's scripts in both directions. The publish functions write status,
 * clock and screen layout onto window.zibbly, and do nothing where the page has not created that
 * object; zibbly_locate lets the page ask for a named thing's position through the function given
 * to setLocator.
 */
#include "platform/app/PageHooks.hpp"

#include <emscripten/emscripten.h>

#include <cstdio>

namespace zibbly::pagehooks {

namespace {
std::function<std::optional<Vec2>(const std::string&)> locator;
// Holds the last answer of zibbly_locate, whose returned pointer stays valid only until the next
// call changes this string.
std::string located;

// JavaScript bodies: kept away from the C++ formatter, which would split === and !==.
// clang-format off
EM_JS(void, zb_publish_status, (const char* json), {
  if (typeof window == 'object' && window.zibbly) window.zibbly.status = JSON.parse(UTF8ToString(json));
});
EM_JS(void, zb_publish_clock, (double frames, double time, double frameTime), {
  if (typeof window == 'object' && window.zibbly)
    window.zibbly.clock = { frames: frames, time: time, frameTime: frameTime };
});
EM_JS(void, zb_publish_screen, (double cx, double cy, double cw, double ch, double gx, double gy, double gw, double gh,
                               double stripTop), {
  if (typeof window == 'object' && window.zibbly)
    window.zibbly.screen = { column: { x: cx, y: cy, w: cw, h: ch }, game: { x: gx, y: gy, w: gw, h: gh },
                             stripTop: stripTop };
});
// clang-format on
}  // namespace

void setLocator(std::function<std::optional<Vec2>(const std::string&)> locate) { locator = std::move(locate); }

// make runs on each call, even if the page has no window.zibbly. Its text must be valid JSON,
// since JSON.parse throws on anything else, including an empty string.
void publishStatus(const std::function<std::string()>& make) { zb_publish_status(make().c_str()); }

void publishClock(long frames, double time, double frameTime) {
  zb_publish_clock(static_cast<double>(frames), time, frameTime);
}

void publishScreen(PageRect c, PageRect g, float stripTop) {
  zb_publish_screen(c.x, c.y, c.w, c.h, g.x, g.y, g.w, g.h, stripTop);
}

}  // namespace zibbly::pagehooks

/// Called by the page: "x,y" in CSS pixels, or "" for an unknown name.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zibbly_locate(const char* name) {
  using namespace zibbly::pagehooks;
  // Clearing first makes an unknown name, or a missing locator, answer "" rather than the previous
  // position.
  located.clear();
  if (locator)
    if (auto p = locator(name)) {
      char buf[64];
      // One decimal is kept: a point at (12.34, 5) becomes "12.3,5.0".
      std::snprintf(buf, sizeof buf, "%.1f,%.1f", static_cast<double>(p->x), static_cast<double>(p->y));
      located = buf;
    }
  return located.c_str();
}
