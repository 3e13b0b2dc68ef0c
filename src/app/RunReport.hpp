#pragma once
#include <cstdint>
#include <string>

#include "platform/app/JsonWriter.hpp"

namespace zibbly {

class Engine;

/// The --report summary of a session, one JSON object on one line. It asks
/// each part for its own figures: the engine (frames, time, hook errors,
/// objects), the run manager and the player, the ad network and the
/// reminders, the pickups and hazards, the audio, the menu, and at the end
/// the preference store.
///
/// The run is read before the quit hooks tear the scene down (captureRun),
/// the preferences after them (finish): the quit resets the one-shot flags.
class RunReport {
 public:
  void captureRun(Engine& engine, long frames, std::uint32_t seed);
  /// Adds the preferences and returns the object.
  std::string finish(Engine& engine);

 private:
  JsonWriter json_;
};

}  // namespace zibbly
