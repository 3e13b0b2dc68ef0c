// The page's device-motion events as the tilt's accelerometer. The browser
// reports accelerationIncludingGravity in m/s^2 on the device's axes, +x
// toward its right edge and +g away from the earth at rest: the axes and
// units SDL's sensor API uses, so the reading goes in as it is.
//
// The events are read in the page's own script, not through emscripten's
// device-motion callback: Debian's emscripten 3.1.6 never writes the event's
// supported-fields word, and a reading is taken whenever its x is a finite
// number. Some browsers report the pull of gravity rather than the reaction
// to it (every axis the other way round): a phone held upright, or lying face
// up, has the reaction's y + z well above 0, so a reading well below it
// turns the axes round.
#include <emscripten/emscripten.h>

#include <cmath>

#include "platform/app/DeviceMotion.hpp"
#include "platform/web/PageNotice.hpp"

namespace zibbly {

namespace {

// JavaScript bodies: kept away from the C++ formatter, which would split === and !==.
// clang-format off
EM_JS(int, zb_touch_device, (), {
  return typeof window == 'object' && window.matchMedia && window.matchMedia('(pointer: coarse)').matches ? 1 : 0;
});

// window.zibblyMotion: {state: 'waiting' | 'sensor' | 'refused', x, up, since,
// asks}. The shell asks for the permission on the first touch where the
// browser wants one (asks) and sets state 'refused' on a refusal.
EM_JS(void, zb_motion_listen, (), {
  var m = window.zibblyMotion || (window.zibblyMotion = {});
  if (m.listening) return;
  m.listening = true;
  if (!m.state) m.state = 'waiting';
  m.x = NaN;
  m.up = 1;
  m.since = performance.now();
  m.asks = typeof DeviceMotionEvent != 'undefined' && typeof DeviceMotionEvent.requestPermission == 'function';
  window.addEventListener('devicemotion', function (e) {
    var g = e.accelerationIncludingGravity;
    if (!g || typeof g.x != 'number' || !isFinite(g.x)) return;
    if (typeof g.y == 'number' && typeof g.z == 'number' && isFinite(g.y) && isFinite(g.z)) {
      var upward = g.y + g.z;
      if (upward < -4) m.up = -1;
      else if (upward > 4) m.up = 1;
    }
    m.x = g.x * m.up;
    if (m.state != 'refused') m.state = 'sensor';
  });
});

EM_JS(double, zb_motion_x, (), {
  var m = window.zibblyMotion;
  return m && m.state == 'sensor' ? m.x : NaN;
});

// 0 waiting, 1 reporting, 2 missing, 3 refused. No reading two seconds after
// the listening began (after the permission, where one is asked) is a
// missing sensor; a reading that comes later still brings the tilt back.
EM_JS(int, zb_motion_state, (), {
  var m = window.zibblyMotion;
  if (!m) return 2;
  if (m.state == 'sensor') return 1;
  if (m.state == 'refused') return 3;
  if (m.asks && !m.granted) return 0;
  return performance.now() - (m.grantedAt || m.since) > 2000 ? 2 : 0;
});
// clang-format on

// The page says so once, the first time the tilt cannot be had while the
// game steers by it.
TiltSource motionState(bool tiltSteers) {
  static bool told = false;
  const int s = zb_motion_state();
  const TiltSource source = s == 1 ? TiltSource::Sensor : s == 0 ? TiltSource::Waiting : TiltSource::Missing;
  if (source == TiltSource::Missing && tiltSteers && !told) {
    told = true;
    showPageNotice(s == 3 ? "Motion access was refused: in tilt mode, hold a side of the screen to steer."
                          : "This browser gives no motion sensor: in tilt mode, hold a side of the screen to steer.");
  }
  return source;
}

}  // namespace

DeviceMotion deviceMotion() {
  // A desktop browser has no motion sensor to speak of: no reader, so the
  // game knows there is none (its hints speak of the keys).
  if (!zb_touch_device()) return {};
  zb_motion_listen();
  return {[]() -> std::optional<float> {
            const double x = zb_motion_x();
            if (!std::isfinite(x)) return std::nullopt;
            return static_cast<float>(x);
          },
          motionState};
}

}  // namespace zibbly
