#pragma once

namespace zibbly {

/// The game's one scene, menu and run together; every way to a new run reloads it.
inline constexpr const char* kGameSceneName = "InGaneScene";

/// Scene object names that code matches (the panel buttons pass their own
/// name to the panel controller, which acts on it).
namespace objnames {
inline constexpr const char* kPlayButton = "playBtn";        // starts the run
inline constexpr const char* kRetryButton = "restartBtn";    // game over: straight into a new run
inline constexpr const char* kQuitButton = "backBtn";        // quits
inline constexpr const char* kQuitAndLogButton = "backers";  // quits, from its own button
inline constexpr const char* kReloadButton = "Restart";      // reloads the active scene
inline constexpr const char* kStartPanel = "StartPanel";
inline constexpr const char* kGameOverPanel = "GameOverPanel";
inline constexpr const char* kBadge = "current_pl";  // the character badge on the menu
}  // namespace objnames

}  // namespace zibbly
