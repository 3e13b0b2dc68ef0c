#include "app/FrameLoop.hpp"

#include <ostream>

#include "app/Autopilot.hpp"
#include "platform/app/InputRecorder.hpp"
#include "platform/app/InputReplayer.hpp"
#include "platform/app/ScenarioScript.hpp"
#include "platform/app/SdlInputSource.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/render/Renderer.hpp"

namespace zibbly {

FrameLoop::FrameLoop(Engine& engine, Renderer* draw, Sources sources, std::optional<long> frameLimit, std::ostream& err)
    : engine_(engine), draw_(draw), in_(sources), frameLimit_(frameLimit), err_(err) {
  // A scenario's `shot` saves what is on screen when it is reached: the last
  // frame drawn, before the commands that follow it in the same step act.
  // Before the first frame there is nothing yet; it is taken after that one.
  if (in_.script)
    in_.script->setScreenshotWriter([this](const std::string& f) {
      if (!draw_ || draw_->framesDrawn() == 0 || !draw_->saveScreenshot(f)) pendingShots_.push_back(f);
    });
}

FrameLoop::Step FrameLoop::runOneFrame(double realDt) {
  if (engine_.quitRequested() || (frameLimit_ && frames_ >= *frameLimit_)) return Step::Finished;
  engine_.input().beginFrame();
  double dt = realDt;
  if (in_.replay) {
    auto step = in_.replay->step(engine_);
    if (!step) return Step::Finished;
    dt = *step;
  } else if (in_.window) {
    in_.window->pump(engine_);
    if (in_.window->quitRequested()) engine_.quit();
    // Minimised, the game is away as a phone's in the background: the run
    // pauses and the sound stops, before the first frame it misses.
    engine_.setApplicationPaused(in_.window->minimized());
    if (in_.window->minimized()) {
      // A minimised window pauses the whole game, as a phone suspends it.
      if (in_.recorder) in_.recorder->recordWithoutFrame(in_.window->frameEvents());
      return Step::Paused;
    }
  }
  if (in_.script) {
    in_.script->step(engine_);
    if (in_.script->finished() && !frameLimit_) engine_.quit();
  }
  if (in_.autopilot) in_.autopilot->step(engine_);
  if (in_.recorder) {
    std::vector<InputEvent> fed;
    if (in_.window) fed = in_.window->frameEvents();
    if (in_.script) fed.insert(fed.end(), in_.script->frameEvents().begin(), in_.script->frameEvents().end());
    if (in_.autopilot) fed.insert(fed.end(), in_.autopilot->frameEvents().begin(), in_.autopilot->frameEvents().end());
    in_.recorder->recordFrame(engine_, dt, fed);
  }
  engine_.runFrame(dt);
  ++frames_;
  writePendingShots();
  return Step::Ran;
}

void FrameLoop::writePendingShots() {
  for (const std::string& f : pendingShots_)
    if (draw_ && !draw_->saveScreenshot(f)) failedShots_.push_back(f);
  pendingShots_.clear();
}

}  // namespace zibbly
