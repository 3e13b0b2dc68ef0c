// The browser's loop: a paced session runs one frame per animation frame of
// the page (or per timer tick at ?fps=N, for browsers whose animation frames
// are throttled, such as a headless one on a virtual clock).
#include <emscripten/emscripten.h>

#include <exception>
#include <iostream>
#include <memory>

#include "platform/app/MainLoop.hpp"

namespace zibbly {

namespace {

// JavaScript bodies: kept away from the C++ formatter, which would split === and !==.
// clang-format off
// A closed tab (or one the browser puts away) is the application quitting:
// the session ends as on a quit, then the page's files are saved.
EM_JS(void, zb_on_page_hide, (), {
  window.addEventListener('pagehide', function () {
    Module['ccall']('zibbly_page_hide', null, [], []);
    if (typeof zibblySaveFiles == 'function') zibblySaveFiles();
  });
  window.addEventListener('pageshow', function (e) {
    if (e.persisted) window.location.reload();
  });
});

// Out of the player's sight: the page hidden (another tab or app in front),
// or a phone turned sideways (the page asks to turn it upright, see
// web/shell.html: the same media query). All sound stops with it: the page's
// audio context is suspended, and resumed when the page is back in sight.
EM_JS(void, zb_watch_sight, (), {
  var sideways = window.matchMedia('(orientation: landscape) and (pointer: coarse) and (max-height: 500px)');
  var away = false;
  function update() {
    var now = document.hidden || sideways.matches;
    if (now == away) return;
    away = now;
    var sdl = Module['SDL2'];
    var ctx = sdl && sdl.audioContext;
    if (ctx) {
      if (away && ctx.state == 'running') ctx.suspend();
      else if (!away && ctx.state != 'running' && ctx.state != 'closed') ctx.resume().catch(function () {});
    }
    Module['ccall']('zibbly_page_away', null, ['number'], [away ? 1 : 0]);
  }
  document.addEventListener('visibilitychange', update);
  if (sideways.addEventListener) sideways.addEventListener('change', update);
  window.addEventListener('resize', update);
  update();
});

EM_JS(int, zb_page_fps, (), {
  if (typeof window != 'object') return 0;
  var fps = parseInt(new URLSearchParams(window.location.search).get('fps') || '0', 10);
  return fps > 0 && fps <= 240 ? fps : 0;
});
// clang-format on

struct Loop {
  std::function<FrameResult(double)> frame;
  std::function<int()> done;
  std::function<void(bool)> away;
  double last = 0;  // ms, 0 before the first frame
  bool hidden = false;
  bool resumed = false;
};

Loop* loop = nullptr;

void end(int status) {
  emscripten_cancel_main_loop();
  loop = nullptr;
  emscripten_force_exit(status);
}

void tick(void*) {
  // A page out of sight runs no frames, as a minimised window: a hidden
  // page's animation frames stop by themselves, but the timer of ?fps=N goes
  // on (slowed), and a sideways phone's go on too.
  if (!loop || loop->hidden) return;
  const double now = emscripten_get_now();
  // The first frame, and the first after the page was hidden, count one
  // 1/60 s step: a hidden page pauses the game rather than skipping ahead.
  double dt = 1.0 / 60.0;
  if (loop->last > 0 && !loop->resumed) dt = (now - loop->last) / 1000.0;
  loop->last = now;
  loop->resumed = false;
  try {
    if (loop->frame(dt) == FrameResult::Over) end(loop->done());
  } catch (const std::exception& e) {
    std::cerr << "zibbly: " << e.what() << std::endl;
    end(1);
  }
}

}  // namespace

/// Called by the page when it goes out of the player's sight (1) or comes back (0).
extern "C" EMSCRIPTEN_KEEPALIVE void zibbly_page_away(int away) {
  if (!loop) return;
  const bool now = away != 0;
  if (now == loop->hidden) return;
  if (!now) loop->resumed = true;
  loop->hidden = now;
  try {
    if (loop->away) loop->away(now);
  } catch (const std::exception& e) {
    std::cerr << "zibbly: " << e.what() << std::endl;
  }
}

extern "C" EMSCRIPTEN_KEEPALIVE void zibbly_page_hide() {
  if (!loop) return;
  Loop* ending = loop;
  loop = nullptr;
  emscripten_cancel_main_loop();
  try {
    ending->done();
  } catch (const std::exception& e) {
    std::cerr << "zibbly: " << e.what() << std::endl;
  }
}

int runMainLoop(bool paced, std::function<FrameResult(double realElapsed)> frame, std::function<int()> done,
                std::function<void(bool)> away) {
  if (!paced) {
    // Headless: frames back to back, to the end, before returning.
    while (frame(1.0 / 60.0) != FrameResult::Over) {
    }
    return done();
  }
  loop = new Loop{std::move(frame), std::move(done), std::move(away)};  // lives as long as the page
  zb_on_page_hide();
  zb_watch_sight();
  // Does not return: main's stack is given up, the page runs tick() from now on.
  emscripten_set_main_loop_arg(tick, nullptr, zb_page_fps(), 1);
  return 0;
}

}  // namespace zibbly
