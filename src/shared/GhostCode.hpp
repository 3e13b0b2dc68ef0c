#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shared/DailyDate.hpp"

namespace zibbly {

/// A climb's path, one point a frame, in hundredths of a world unit: what a
/// ghost retraces. Kept as text (URL-safe base64) so that it fits a link, a
/// file and the store alike.
///
/// The code's bytes: its version, the date, the frame count, each frame's
/// move from the one before (zigzag varints, x then y), and a CRC-32 of all
/// that. A code from outside is checked whole before any of it is used.
struct GhostPath {
  static constexpr std::uint8_t kVersion = 1;
  /// Ten minutes of climbing; a longer climb keeps its first ten minutes.
  static constexpr std::size_t kMaxFrames = 36000;
  /// Longer than any code of kMaxFrames frames can be: refused unread.
  static constexpr std::size_t kMaxCodeChars = 400000;

  daily::Day day = 0;
  std::vector<std::int32_t> x, y;  // hundredths of a world unit

  std::size_t frames() const { return x.size(); }
  /// Adds a frame's position (a full path keeps what it has).
  void add(float wx, float wy);
  float worldX(std::size_t frame) const { return static_cast<float>(x.at(frame)) / 100.0f; }
  float worldY(std::size_t frame) const { return static_cast<float>(y.at(frame)) / 100.0f; }

  std::string encode() const;
  /// The path in `code`, or why it is refused. `forDay` is the date the
  /// code must be for.
  static std::variant<GhostPath, std::string> decode(std::string_view code, daily::Day forDay);
};

}  // namespace zibbly
