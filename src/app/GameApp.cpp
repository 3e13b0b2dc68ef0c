#include "app/GameApp.hpp"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>

#include <spdlog/spdlog.h>

#include "app/AppStartup.hpp"
#include "app/Autopilot.hpp"
#include "app/Backends.hpp"
#include "app/BackgroundSound.hpp"
#include "app/EscapingLogSink.hpp"
#include "app/FrameLoop.hpp"
#include "app/GameServices.hpp"
#include "app/RunReport.hpp"
#include "platform/app/DeviceMotion.hpp"
#include "platform/app/InputRecorder.hpp"
#include "platform/app/InputReplayer.hpp"
#include "platform/app/MainLoop.hpp"
#include "platform/app/PageHooks.hpp"
#include "platform/app/QuitSignals.hpp"
#include "platform/app/ScenarioScript.hpp"
#include "platform/app/SdlInputSource.hpp"
#include "platform/assets/AssetLibrary.hpp"
#include "platform/assets/SpriteLibrary.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/files/AtomicFile.hpp"
#include "platform/input/Vibrator.hpp"
#include "platform/notify/RemindersCommand.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/tween/TweenSystem.hpp"
#include "platform/ui/UiSystem.hpp"
#include "run/DailySession.hpp"
#include "run/GameManager.hpp"
#include "scene/GameScene.hpp"
#include "shared/DailyRecords.hpp"
#include "shared/PoolTags.hpp"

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

int GameApp::runNotifications() {
  return listScheduledReminders(dataDir(), opt_.prefsPath == ":memory:", out_, err_, opt_.raw);
}

/// One session of play, from the scene's build to the report: everything
/// its frames use lives here, on the heap, because in the browser the frames
/// run from the page's animation frames after runPlay's stack is gone.
struct GameApp::Session {
  std::optional<ScenarioScript> script;
  std::optional<InputReplayer> replay;
  std::uint32_t seed = 0;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<GameServices> services;
  Renderer* draw = nullptr;
  std::optional<Autopilot> autopilot;
  std::optional<InputRecorder> recorder;
  std::optional<SdlInputSource> window;
  std::optional<FrameLoop> loop;
};

int GameApp::runPlay() {
  // Before SDL starts (it would take SIGINT and SIGTERM for a window only)
  // and before the store opens: a signal from here on ends the session in order.
  catchQuitSignals();
  auto s = std::make_shared<Session>();
  // Scenario and replay files are read and checked before anything starts.
  if (!opt_.script.empty()) s->script = ScenarioScript::load(opt_.script);
  if (!opt_.replay.empty()) s->replay = InputReplayer::load(opt_.replay);

  // Every file comes from one asset folder, found (or missed) before anything opens.
  const AssetLibrary assets = AssetLibrary::locate();
  assets.require({"fonts/DejaVuSans-Bold.ttf", "fonts/DejaVuSans.ttf"});

  const bool headless = opt_.headless || s->replay.has_value();
  const StoragePlan storage = planStorage(opt_, headless, [this] { return dataDir(); });
  if (!headless)
    if (auto why = missingDisplay()) {
      err_ << "zibbly: cannot open a window: " << *why << ".\nTo run without one, use --headless.\n";
      return 1;
    }
  // The display check's start of video, held until the window holds its own.
  struct VideoHeld {
    bool held;
    ~VideoHeld() {
      if (held) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  } videoHeld{!headless};
  // Before the window: a second game on the same store stops here.
  std::unique_ptr<PrefStore> prefs = openGameStore(storage, log_);
  Backends backends;
  try {
    backends = Backends::choose(opt_, headless,
                                !opt_.screenshot.empty() || (s->script && s->script->takesScreenshots()), log_);
  } catch (const WindowError& e) {
    err_ << "zibbly: cannot open a window (" << e.what() << ").\n"
         << "Is there a display? To run without one, use --headless.\n";
    return 1;
  }

  s->engine = std::make_unique<Engine>(std::move(prefs), log_);
  Engine& engine = *s->engine;
  s->seed = opt_.seed ? *opt_.seed : static_cast<std::uint32_t>(std::random_device{}());
  if (s->replay) s->seed = s->replay->seed();
  engine.random().setSeed(s->seed);
  engine.sprites().setAssets(assets);

  // The order systems are added is the order of their per-frame hooks; the
  // order a press reaches them is their declared press priority.
  engine.addSystem(std::make_unique<PhysicsWorld>());
  AudioSystem& audio = engine.addSystem(std::make_unique<AudioSystem>(std::move(backends.audio)));
  audio.setAssets(assets);
  if (!headless) audio.setVibrator(deviceVibrator());
  if (!headless) engine.addSystem(std::make_unique<BackgroundSound>());
  engine.addSystem(std::make_unique<TweenSystem>());
  s->services = std::make_unique<GameServices>(
      engine, storage.dataDir, GameServices::Options{storage.remindersInMemory, opt_.ads, headless, nullptr});
  engine.addSystem(std::make_unique<UiSystem>());
  if (backends.renderer) {
    s->draw = &engine.addSystem(std::move(backends.renderer));
    s->draw->attach(engine);
    // Beside a game narrower than its window, and under the banner's strip.
    s->draw->setBackdrop(engine.sprites().load("backdrop").name);
  }
  // A replay rebuilds the scene at the recorded screen size.
  if (s->replay)
    if (auto size = s->replay->initialScreenSize()) engine.setScreenSize(*size);
  if (!opt_.today.empty()) daily::setToday(daily::parseDate(opt_.today));
  registerGameScenes(engine);
  if (!opt_.daily.empty()) startDaily(*engine.system<DailySession>());
  engine.loadSceneNow(kGameSceneName);

  if (opt_.autopilot) s->autopilot.emplace();
  if (!opt_.record.empty()) s->recorder.emplace(opt_.record, s->seed);
  if (!headless) {
    s->window.emplace(windowInput(*s->draw));
    engine.input().setHasAccelerometer(s->window->hasAccelerometer());
    pagehooks::setLocator(pageLocator(engine, *s->draw));
  }
  s->loop.emplace(engine, s->draw,
                  FrameLoop::Sources{s->script ? &*s->script : nullptr, s->replay ? &*s->replay : nullptr,
                                     s->autopilot ? &*s->autopilot : nullptr, s->recorder ? &*s->recorder : nullptr,
                                     s->window ? &*s->window : nullptr},
                  opt_.frames, err_);

  // The loop's functions hold the session and copies of what they need of
  // this application: nothing of runPlay's stack.
  auto frame = [s, headless, log = log_](double realElapsed) {
    switch (s->loop->runOneFrame(realElapsed)) {
      case FrameLoop::Step::Finished: return FrameResult::Over;
      case FrameLoop::Step::Paused: return FrameResult::Idle;
      case FrameLoop::Step::Ran: break;
    }
    const long n = s->loop->frames();
    if (!headless) {
      if (n == 1) log->info("first frame drawn");
      const Clock& clock = s->engine->clock();
      pagehooks::publishClock(n, clock.timeExact(), clock.deltaTimeExact());
      if (n == 1 || n % 10 == 0) {
        publishStatus(*s);
        if (s->draw) publishScreen(*s->engine, *s->draw);
      }
    }
    return FrameResult::Ran;
  };
  auto done = [s, opt = opt_, &out = out_, &err = err_] {
    Engine& e = *s->engine;
    std::vector<std::string> failedShots = s->loop->failedShots();
    if (!opt.screenshot.empty() && s->draw && !s->draw->saveScreenshot(opt.screenshot))
      failedShots.push_back(opt.screenshot);
    if (opt.dump) printDump(out, e);
    // The date's best as the store keeps it, this session's climb and all.
    const bool ghostSaved = opt.saveGhost.empty() || saveGhost(e, opt.saveGhost, err);
    RunReport report;
    if (opt.report) report.captureRun(e, s->loop->frames(), s->seed);
    e.shutdown();
    if (s->recorder) s->recorder->finish();
    if (opt.report) out << report.finish(e) << std::endl;
    // A picture that was asked for and not written fails the run, after the
    // run's own output.
    for (const std::string& f : failedShots)
      err << "zibbly: could not write the screenshot " << escapeControl(f) << "\n";
    return failedShots.empty() && ghostSaved ? 0 : 1;
  };
  auto away = [s](bool gone) { s->engine->setApplicationPaused(gone); };
  return runMainLoop(!headless, frame, done, away);
}

void GameApp::startDaily(DailySession& daily) {
  daily.arm(*daily::parseDate(opt_.daily));
  std::string code = opt_.ghostCode, from = "the ghost code";
  if (!opt_.ghost.empty()) {
    from = "the ghost file " + opt_.ghost;
    std::string why;
    code = readGhostFile(opt_.ghost, why);
    if (!why.empty()) {
      err_ << "zibbly: " << escapeControl(from) << ": " << why << "; climbing without a ghost\n";
      daily.refuseChallenge(why);
      return;
    }
  }
  if (opt_.ghost.empty() && opt_.ghostCode.empty()) return;
  if (auto why = daily.takeChallenge(code))
    err_ << "zibbly: " << escapeControl(from) << ": " << *why << "; climbing without a ghost\n";
}

std::string GameApp::readGhostFile(const std::string& path, std::string& why) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    why = "cannot be read (" + ec.message() + ")";
    return {};
  }
  // Sized before it is read: a file far too big for a ghost is not taken in.
  if (size > GhostPath::kMaxCodeChars + 2) {
    why = "the ghost is too long to be one of ours";
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    why = "cannot be read";
    return {};
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

bool GameApp::saveGhost(Engine& engine, const std::string& path, std::ostream& err) {
  const DailySession* daily = engine.system<DailySession>();
  const std::optional<daily::Day> day = daily ? daily->day() : std::nullopt;
  std::optional<GhostPath> ghost;
  if (day) ghost = DailyRecords(engine.prefs()).ghost(*day);
  if (!ghost) {
    err << "zibbly: no ghost is kept for " << (day ? daily::formatDate(*day) : std::string("this climb"))
        << ": nothing written to " << escapeControl(path) << "\n";
    return false;
  }
  // Whole or not at all: a friend is never sent half a ghost.
  std::string why;
  if (!writeFileAtomically(path, AtomicWrite{.tempSuffix = ".tmp", .sync = false}, ghost->encode() + "\n", &why)) {
    err << "zibbly: could not write the ghost to " << escapeControl(path) << " (" << escapeControl(why) << ")\n";
    return false;
  }
  return true;
}

void GameApp::publishStatus(Session& s) {
  // The --report's figures, as they stand, built only where a page reads them.
  pagehooks::publishStatus([&s] {
    RunReport status;
    status.captureRun(*s.engine, s.loop->frames(), s.seed);
    return status.finish(*s.engine);
  });
}

void GameApp::publishScreen(Engine& engine, Renderer& draw) {
  int ww = 0, wh = 0, tw = 0, th = 0;
  SDL_GetWindowSize(draw.window(), &ww, &wh);
  SDL_GetRendererOutputSize(draw.sdlRenderer(), &tw, &th);
  if (tw <= 0 || th <= 0) return;
  // Target pixels to CSS pixels; the engine's areas count from the
  // viewport's bottom-left.
  const float kx = static_cast<float>(ww) / static_cast<float>(tw),
              ky = static_cast<float>(wh) / static_cast<float>(th);
  const SDL_Rect v = draw.viewport();
  const ScreenArea a = engine.gameArea();
  const auto vx = static_cast<float>(v.x), vy = static_cast<float>(v.y), vh = static_cast<float>(v.h);
  pagehooks::publishScreen({vx * kx, vy * ky, static_cast<float>(v.w) * kx, vh * ky},
                           {(vx + a.x) * kx, (vy + vh - a.y - a.h) * ky, a.w * kx, a.h * ky},
                           (vy + vh - engine.reservedBottom()) * ky);
}

std::function<std::optional<Vec2>(const std::string&)> GameApp::pageLocator(Engine& engine, Renderer& draw) {
  // Game screen points (viewport pixels, y up) as window points, the way
  // windowToScreen reads them back.
  return [&engine, &draw](const std::string& name) -> std::optional<Vec2> {
    const auto p = engine.locate(name);
    if (!p) return std::nullopt;
    int ww = 0, wh = 0, tw = 0, th = 0;
    SDL_GetWindowSize(draw.window(), &ww, &wh);
    SDL_GetRendererOutputSize(draw.sdlRenderer(), &tw, &th);
    if (tw <= 0 || th <= 0) return std::nullopt;
    const SDL_Rect v = draw.viewport();
    return Vec2{(static_cast<float>(v.x) + p->x) * static_cast<float>(ww) / static_cast<float>(tw),
                (static_cast<float>(v.y + v.h) - p->y) * static_cast<float>(wh) / static_cast<float>(th)};
  };
}

SdlInputSource::Options GameApp::windowInput(Renderer& draw) const {
  SdlInputSource::Options io;
  io.toScreen = [&draw](int wx, int wy) { return draw.windowToViewport(wx, wy); };
  io.window = draw.window();
  io.onResized = [&draw](int w, int h) { draw.windowResized(w, h); };
  DeviceMotion motion = deviceMotion();
  io.accelerometer = std::move(motion.read);
  io.motionState = std::move(motion.state);
  io.log = log_;
  return io;
}

void GameApp::printDump(std::ostream& out, Engine& engine) {
  out << "# name\ttag\tactive\tx\ty\n";
  char buf[64];
  for (GameObject* o : engine.scene().objects()) {
    const Vec3 p = o->position();
    std::snprintf(buf, sizeof buf, "\t%d\t%.3f\t%.3f", o->activeInHierarchy() ? 1 : 0, p.x, p.y);
    out << o->name() << "\t" << o->tag() << buf << "\n";
  }
}

}  // namespace zibbly
