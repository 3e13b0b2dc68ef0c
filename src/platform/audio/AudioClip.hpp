#pragma once
#include <cstdint>
#include <string>

namespace zibbly {

/// A loaded sound, by resource name. Cheap to copy; the audio system keeps
/// the samples. Get one from AudioSystem::loadClip; a default-constructed
/// clip is "no clip" and plays nothing.
struct AudioClip {
  /// Resource name: the file is <assets>/sounds/<name>.ogg (or .wav).
  std::string name;
  /// Length in seconds, read from the file's header (known without a device).
  float duration = 0.0f;
  /// Internal: the loaded data's id, unique in the process; 0 for no clip.
  std::uint32_t id = 0;

  explicit operator bool() const { return id != 0; }
  bool operator==(const AudioClip& o) const { return id == o.id; }
};

}  // namespace zibbly
