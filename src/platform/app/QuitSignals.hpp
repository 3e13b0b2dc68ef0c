#pragma once

namespace zibbly {

/// From now on SIGTERM, SIGINT and SIGHUP (a logout, a service manager,
/// Ctrl-C) ask the game to quit instead of ending it where it stands: the
/// native main loop stops before its next frame, and the session ends as its
/// own quit does (the quit hooks, the report, the store written and closed).
/// Called before SDL starts, SDL then leaves these signals alone. A second
/// signal ends the process at once, should the orderly end itself hang.
void catchQuitSignals();

/// The signal that asked the game to quit, or 0.
int quitSignalReceived();

}  // namespace zibbly
