/*
 * Makes SDL the native build's sound output; no device is opened until open() runs.
 */
#include "platform/audio/SoundDevice.hpp"
#include "platform/native/SdlAudioBackend.hpp"

namespace zibbly {

std::unique_ptr<AudioBackend> makeSoundDevice(std::shared_ptr<spdlog::logger> log) {
  return std::make_unique<SdlAudioBackend>(std::move(log));
}

}  // namespace zibbly
