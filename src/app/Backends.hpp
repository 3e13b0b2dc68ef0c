#pragma once
#include <memory>
#include <stdexcept>

#include "app/AppOptions.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

class AudioBackend;
class Renderer;

/// No window could be opened (no display).
class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The devices a session plays on. Headless: no window and silent sound,
/// with an offscreen renderer only when a picture is wanted. Windowed: a
/// window (with the game's icon) and SDL's audio device.
struct Backends {
  std::unique_ptr<Renderer> renderer;  // null: nothing is drawn
  std::unique_ptr<AudioBackend> audio;

  /// Chooses them for these options. Throws WindowError when a window is
  /// asked for and none can be opened.
  static Backends choose(const AppOptions& options, bool headless, bool wantsPictures,
                         std::shared_ptr<spdlog::logger> log);

  Backends();
  Backends(Backends&&) noexcept;
  Backends& operator=(Backends&&) noexcept;
  ~Backends();
};

}  // namespace zibbly
