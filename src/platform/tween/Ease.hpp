#pragma once
#include <optional>
#include <string_view>

namespace zibbly {

/// The easing curves a move can follow.
enum class Ease {
  /// eased = p.
  Linear,
  /// Starts at 0, overshoots the target and settles on it at p = 1:
  /// eased = (sin(p·π·(0.2 + 2.5·p³))·(1 − p)^2.2 + p)·(1 + 1.2·(1 − p)).
  Spring,
};

/// The eased fraction of a move at elapsed fraction `p`; p is limited to 0..1
/// first, so every curve gives exactly 0 at the start and 1 at the end.
float easeValue(Ease ease, float p);

/// The curve of an easetype name ("linear", "spring"; case is ignored), or
/// nullopt for a name the facility does not know.
std::optional<Ease> easeFromName(std::string_view name);

}  // namespace zibbly
