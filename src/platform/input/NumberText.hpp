#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zibbly {

/// Strict number reading and exact number writing for the scenario and
/// replay files. Reading takes the whole token or nothing (no trailing
/// characters, no spaces), does not depend on the locale, and refuses
/// infinities and NaN. Writing gives the shortest text that reads back as
/// exactly the same value, so a replay reproduces every bit.
struct NumberText {
  /// A finite real in decimal or exponent form, with an optional sign.
  static std::optional<double> toDouble(std::string_view token);
  /// As toDouble, read directly as a float (no double rounding on the way).
  static std::optional<float> toFloat(std::string_view token);
  /// A whole number >= 0 in decimal digits only.
  static std::optional<std::uint64_t> toCount(std::string_view token);

  static std::string exact(double v);
  static std::string exact(float v);
};

}  // namespace zibbly
