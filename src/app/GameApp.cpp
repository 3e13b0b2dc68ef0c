#include "app/GameApp.hpp"

#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <random>

#include <spdlog/spdlog.h>

#include "app/AppStartup.hpp"
#include "app/Autopilot.hpp"
#include "app/Backends.hpp"
#include "app/EscapingLogSink.hpp"
#include "app/FrameLoop.hpp"
#include "app/RunReport.hpp"
#include "platform/assets/AssetLibrary.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/input/InputRecorder.hpp"
#include "platform/input/InputReplayer.hpp"
#include "platform/input/ScenarioScript.hpp"
#include "platform/input/SdlInputSource.hpp"
#include "platform/notify/RemindersCommand.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/SpriteLibrary.hpp"
#include "platform/tween/TweenSystem.hpp"
#include "platform/ui/UiSystem.hpp"
#include "scene/GameScene.hpp"
#include "scene/GameServices.hpp"

namespace zibbly {

GameApp::GameApp(AppOptions options, std::ostream& out, std::ostream& err)
    : opt_(std::move(options)), out_(out), err_(err) {
  log_ = spdlog::get("zibbly");
  if (!log_) log_ = makeGameLogger("zibbly");
  log_->set_level(spdlog::level::from_str(opt_.logLevel));
  log_->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
}

GameApp::~GameApp() = default;

std::filesystem::path GameApp::dataDir() const {
  if (!opt_.dataDir.empty()) return opt_.dataDir;
  // SDL's pref path is the XDG data directory on Linux (~/.local/share/zibbly/).
  if (char* p = SDL_GetPrefPath("", "zibbly")) {
    std::filesystem::path dir(p);
    SDL_free(p);
    return dir;
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home ? home : ".") / ".local" / "share" / "zibbly";
}

int GameApp::run() {
  try {
    switch (opt_.command) {
      case AppOptions::Command::Prefs: return runPrefs();
      case AppOptions::Command::Notifications: return runNotifications();
      case AppOptions::Command::Play: return runPlay();
    }
  } catch (const ScenarioError& e) {
    err_ << "zibbly: " << escapeControl(e.what()) << "\n";
    return 2;
  } catch (const ReplayError& e) {
    err_ << "zibbly: " << escapeControl(e.what()) << "\n";
    return 2;
  } catch (const AssetError& e) {
    err_ << "zibbly: cannot start: " << escapeControl(e.what()) << "\n";
    return 1;
  } catch (const std::exception& e) {
    err_ << "zibbly: " << escapeControl(e.what()) << "\n";
    return 1;
  }
  return 0;
}

int GameApp::runPrefs() {
  const std::filesystem::path file =
      opt_.prefsPath.empty() ? dataDir() / "prefs.sqlite" : std::filesystem::path(opt_.prefsPath);
  return runPrefsTool(opt_, file, out_, err_);
}

int GameApp::runNotifications() { return listScheduledReminders(dataDir(), opt_.prefsPath == ":memory:", out_); }

int GameApp::runPlay() {
  // Scenario and replay files are read and checked before anything starts.
  std::optional<ScenarioScript> script;
  if (!opt_.script.empty()) script = ScenarioScript::load(opt_.script);
  std::optional<InputReplayer> replay;
  if (!opt_.replay.empty()) replay = InputReplayer::load(opt_.replay);

  // Every file comes from one asset folder, found (or missed) before anything opens.
  const AssetLibrary assets = AssetLibrary::locate();
  assets.require({"fonts/DejaVuSans-Bold.ttf", "fonts/DejaVuSans.ttf"});

  const bool headless = opt_.headless || replay.has_value();
  const StoragePlan storage = planStorage(opt_, headless, [this] { return dataDir(); });
  if (!headless)
    if (auto why = missingDisplay()) {
      err_ << "zibbly: cannot open a window: " << *why << ".\nTo run without one, use --headless.\n";
      return 1;
    }
  // Before the window: a second game on the same store stops here.
  std::unique_ptr<PrefStore> prefs = openGameStore(storage, log_);
  Backends backends;
  try {
    backends = Backends::choose(opt_, headless, !opt_.screenshot.empty() || (script && script->takesScreenshots()),
                                assets, log_);
  } catch (const WindowError& e) {
    err_ << "zibbly: cannot open a window (" << e.what() << ").\n"
         << "Is there a display? To run without one, use --headless.\n";
    return 1;
  }

  Engine engine(std::move(prefs), log_);
  std::uint32_t seed = opt_.seed ? *opt_.seed : static_cast<std::uint32_t>(std::random_device{}());
  if (replay) seed = replay->seed();
  engine.random().setSeed(seed);
  engine.sprites().setAssets(assets);

  // The order systems are added is the order of their per-frame hooks; the
  // order a press reaches them is their declared press priority.
  engine.addSystem(std::make_unique<PhysicsWorld>());
  engine.addSystem(std::make_unique<AudioSystem>(std::move(backends.audio))).setAssets(assets);
  engine.addSystem(std::make_unique<TweenSystem>());
  GameServices services(engine, storage.dataDir,
                        GameServices::Options{storage.remindersInMemory, opt_.ads, headless, nullptr});
  engine.addSystem(std::make_unique<UiSystem>());
  Renderer* draw = nullptr;
  if (backends.renderer) {
    draw = &engine.addSystem(std::move(backends.renderer));
    draw->attach(engine);
  }
  // A replay rebuilds the scene at the recorded screen size.
  if (replay)
    if (auto size = replay->initialScreenSize()) engine.setScreenSize(*size);
  registerGameScenes(engine);
  engine.loadSceneNow(kGameSceneName);

  std::optional<Autopilot> autopilot;
  if (opt_.autopilot) autopilot.emplace();
  std::optional<InputRecorder> recorder;
  if (!opt_.record.empty()) recorder.emplace(opt_.record, seed);
  std::optional<SdlInputSource> window;
  if (!headless) {
    window.emplace(windowInput(*draw));
    engine.input().setHasAccelerometer(window->hasAccelerometer());
  }

  FrameLoop loop(
      engine, draw,
      FrameLoop::Sources{script ? &*script : nullptr, replay ? &*replay : nullptr, autopilot ? &*autopilot : nullptr,
                         recorder ? &*recorder : nullptr, window ? &*window : nullptr},
      opt_.frames, err_);
  if (window)
    loop.runWindowed();
  else
    loop.runHeadless();

  std::vector<std::string> failedShots = loop.failedShots();
  if (!opt_.screenshot.empty() && draw && !draw->saveScreenshot(opt_.screenshot))
    failedShots.push_back(opt_.screenshot);
  if (opt_.dump) printDump(engine);
  RunReport report;
  if (opt_.report) report.captureRun(engine, loop.frames(), seed);
  engine.shutdown();
  if (recorder) recorder->finish();
  if (opt_.report) out_ << report.finish(engine) << std::endl;
  // A picture that was asked for and not written fails the run, after the
  // run's own output.
  for (const std::string& f : failedShots)
    err_ << "zibbly: could not write the screenshot " << escapeControl(f) << "\n";
  return failedShots.empty() ? 0 : 1;
}

SdlInputSource::Options GameApp::windowInput(Renderer& draw) const {
  SdlInputSource::Options io;
  io.toScreen = [&draw](int wx, int wy) { return draw.windowToViewport(wx, wy); };
  io.window = draw.window();
  io.onResized = [&draw](int w, int h) { draw.windowResized(w, h); };
  io.log = log_;
  return io;
}

void GameApp::printDump(Engine& engine) {
  out_ << "# name\ttag\tactive\tx\ty\n";
  char buf[64];
  for (GameObject* o : engine.scene().objects()) {
    const Vec3 p = o->position();
    std::snprintf(buf, sizeof buf, "\t%d\t%.3f\t%.3f", o->activeInHierarchy() ? 1 : 0, p.x, p.y);
    out_ << o->name() << "\t" << o->tag() << buf << "\n";
  }
}

}  // namespace zibbly
