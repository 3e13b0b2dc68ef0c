#pragma once
#include <memory>

#include "platform/audio/AudioBackend.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

/// The backend that plays through the machine's sound device: natively our
/// own mixer over SDL's audio device (SdlAudioBackend), in the browser build
/// SDL2_mixer over the page's audio (MixerAudioBackend).
std::unique_ptr<AudioBackend> makeSoundDevice(std::shared_ptr<spdlog::logger> log);

}  // namespace zibbly
