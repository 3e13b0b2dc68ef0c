#pragma once
#include <vector>

#include "platform/core/Ref.hpp"
#include "platform/engine/EngineSystem.hpp"

namespace zibbly {

class AudioSource;

/// Silences the game while it is away (a minimised window, a hidden page):
/// every sound source playing when the application goes to the background
/// is paused, and those are resumed when it comes back. Sources the game had
/// paused itself (music switched off) stay as they were.
class BackgroundSound : public EngineSystem {
 public:
  const char* systemName() const override { return "background sound"; }
  void applicationPaused(Engine& engine, bool paused) override;

 private:
  std::vector<Ref<AudioSource>> paused_;
};

}  // namespace zibbly
