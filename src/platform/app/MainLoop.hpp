#pragma once
#include <functional>

namespace zibbly {

/// What one turn of the loop did.
enum class FrameResult {
  Ran,   ///< a frame ran
  Idle,  ///< nothing ran (the window is minimised, the page hidden): wait a little
  Over,  ///< the session is over: no more frames
};

/// Drives the application's frames: `frame(realElapsed)` until it answers
/// Over, then `done()`, whose status is the program's exit status.
///
/// A loop that is not paced runs its frames back to back (headless runs, in
/// the browser build too); `realElapsed` is then 1/60 s. A paced loop passes
/// the real time since the last frame and keeps 60 frames a second: natively
/// by sleeping, in the browser by running each frame from the page's
/// animation frame, where a hidden page stops the frames and its return
/// counts as one 1/60 s step, as after a minimised window.
///
/// Natively this returns done()'s status. In the browser a paced loop does
/// not return to its caller: the caller's stack is given up and the page
/// calls `frame` from then on, so what the frames use must live on the heap
/// (the functions' captures).
///
/// `away(true)` says, outside the frames, that the page went out of the
/// player's sight (hidden behind another tab or app, or a phone turned to
/// landscape, where the page asks to turn it upright), and `away(false)` that
/// it is back; in between no frames run. Natively a minimised window comes
/// through the frames' own events instead, and `away` is not called.
int runMainLoop(bool paced, std::function<FrameResult(double realElapsed)> frame, std::function<int()> done,
                std::function<void(bool away)> away = {});

}  // namespace zibbly
