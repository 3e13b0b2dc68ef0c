#include "app/GameApp.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <thread>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "app/Autopilot.hpp"
#include "platform/app/JsonWriter.hpp"
#include "platform/assets/AssetLibrary.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/MixerAudioBackend.hpp"
#include "platform/audio/SilentAudioBackend.hpp"
#include "platform/core/Engine.hpp"
#include "platform/input/InputRecorder.hpp"
#include "platform/input/InputReplayer.hpp"
#include "platform/input/ScenarioScript.hpp"
#include "platform/input/SdlInputSource.hpp"
#include "platform/notify/RemindersCommand.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/prefs/MemoryPrefStore.hpp"
#include "platform/prefs/PrefsCommand.hpp"
#include "platform/prefs/SqlitePrefStore.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/SpriteLibrary.hpp"
#include "platform/tween/TweenSystem.hpp"
#include "platform/ui/UiSystem.hpp"
#include "run/GameManager.hpp"
#include "scene/GameScene.hpp"
#include "scene/GameServices.hpp"
#include "shared/PoolTags.hpp"

namespace zibbly {

namespace {
constexpr double kFrame = 1.0 / 60.0;
}

GameApp::GameApp(AppOptions options, std::ostream& out, std::ostream& err)
    : opt_(std::move(options)), out_(out), err_(err) {
  log_ = spdlog::get("zibbly");
  if (!log_) log_ = spdlog::stderr_color_mt("zibbly");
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

std::unique_ptr<PrefStore> GameApp::openPrefs() {
  if (opt_.prefsPath == ":memory:") return std::make_unique<MemoryPrefStore>();
  const std::filesystem::path file =
      opt_.prefsPath.empty() ? dataDir() / "prefs.sqlite" : std::filesystem::path(opt_.prefsPath);
  return SqlitePrefStore::open(file, log_);
}

std::unique_ptr<PrefStore> GameApp::openGamePrefs() {
  try {
    return openPrefs();
  } catch (const std::exception& e) {
    // The game never refuses to start over its save file: play on without one.
    log_->error("no preference store ({}); this session's settings and progress will not be kept", e.what());
    return std::make_unique<MemoryPrefStore>();
  }
}

int GameApp::run() {
  try {
    switch (opt_.command) {
      case AppOptions::Command::Prefs: return runPrefs();
      case AppOptions::Command::Notifications: return runNotifications();
      case AppOptions::Command::Play: return runPlay();
    }
  } catch (const ScenarioError& e) {
    err_ << "zibbly: " << e.what() << "\n";
    return 2;
  } catch (const ReplayError& e) {
    err_ << "zibbly: " << e.what() << "\n";
    return 2;
  } catch (const AssetError& e) {
    err_ << "zibbly: cannot start: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    err_ << "zibbly: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

int GameApp::runPrefs() {
  auto store = openPrefs();
  const int status = runPrefsCommand(opt_.commandArgs, *store, out_, err_);
  if (status == 0)
    if (auto* sql = dynamic_cast<SqlitePrefStore*>(store.get()); sql && sql->failedWrites() > 0) {
      err_ << "zibbly: the change could not be written to the store\n";
      return 1;
    }
  return status;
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
  std::unique_ptr<Renderer> renderer;
  if (!headless) {
    try {
      renderer = Renderer::createWindowed("Zibbly", opt_.windowWidth, opt_.windowHeight, opt_.softwareRenderer);
    } catch (const std::exception& e) {
      err_ << "zibbly: cannot open a window (" << e.what() << ").\n"
           << "Is there a display? To run without one, use --headless.\n";
      return 1;
    }
  } else if (!opt_.screenshot.empty() || (script && script->takesScreenshots())) {
    // Headless drawing only when a picture is wanted.
    renderer = Renderer::createOffscreen(540, 960);
  }

  Engine engine(openGamePrefs(), log_);
  std::uint32_t seed = opt_.seed ? *opt_.seed : static_cast<std::uint32_t>(std::random_device{}());
  if (replay) seed = replay->seed();
  engine.random().setSeed(seed);
  engine.sprites().setAssets(assets);

  engine.addSystem(std::make_unique<PhysicsWorld>());
  std::unique_ptr<AudioBackend> audioBackend;
  if (headless)
    audioBackend = std::make_unique<SilentAudioBackend>();
  else
    audioBackend = std::make_unique<MixerAudioBackend>(log_);
  engine.addSystem(std::make_unique<AudioSystem>(std::move(audioBackend))).setAssets(assets);
  engine.addSystem(std::make_unique<TweenSystem>());
  // The ad overlays come before the interface, so a shown ad takes the presses.
  GameServices services(engine, dataDir(),
                        GameServices::Options{opt_.prefsPath == ":memory:", opt_.ads, headless, nullptr});
  engine.addSystem(std::make_unique<UiSystem>());
  Renderer* draw = nullptr;
  if (renderer) {
    draw = &engine.addSystem(std::move(renderer));
    draw->attach(engine);
  }
  // A replay rebuilds the scene at the recorded screen size.
  if (replay)
    if (auto size = replay->initialScreenSize()) engine.setScreenSize(*size);
  registerGameScenes(engine);
  engine.loadSceneNow(kGameSceneName);

  // A scenario's `shot` saves what is on screen when it is reached: the last
  // frame drawn, before the commands that follow it in the same step act.
  // Before the first frame there is nothing yet; it is taken after that one.
  std::vector<std::string> pendingShots;
  if (script)
    script->setScreenshotWriter([&pendingShots, draw](const std::string& f) {
      if (!draw || draw->framesDrawn() == 0 || !draw->saveScreenshot(f)) pendingShots.push_back(f);
    });
  std::optional<Autopilot> autopilot;
  if (opt_.autopilot) autopilot.emplace();
  std::optional<InputRecorder> recorder;
  if (!opt_.record.empty()) recorder.emplace(opt_.record, seed);
  std::optional<SdlInputSource> sdlInput;
  if (!headless) {
    SdlInputSource::Options io;
    io.toScreen = [draw](int wx, int wy) -> std::optional<Vec2> {
      const SDL_Rect v = draw->viewport();
      if (wx < v.x || wy < v.y || wx >= v.x + v.w || wy >= v.y + v.h) return std::nullopt;
      return draw->windowToScreen(wx, wy);
    };
    io.window = draw->window();
    io.onResized = [draw](int w, int h) { draw->windowResized(w, h); };
    io.log = log_;
    sdlInput.emplace(std::move(io));
  }

  long frames = 0;
  auto last = std::chrono::steady_clock::now();
  while (!engine.quitRequested()) {
    if (opt_.frames && frames >= *opt_.frames) break;
    engine.input().beginFrame();
    double dt = kFrame;
    if (replay) {
      auto step = replay->step(engine);
      if (!step) break;
      dt = *step;
    } else if (sdlInput) {
      // The windowed loop measures real time and runs at 60 frames a second.
      const auto now = std::chrono::steady_clock::now();
      dt = frames == 0 ? kFrame : std::chrono::duration<double>(now - last).count();
      last = now;
      sdlInput->pump(engine, dt);
      if (sdlInput->quitRequested()) engine.quit();
      if (sdlInput->minimized()) {
        // A minimised window pauses the whole game, as a phone suspends it.
        if (recorder) recorder->recordWithoutFrame(sdlInput->frameEvents());
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        last = std::chrono::steady_clock::now();
        continue;
      }
    }
    if (script) {
      script->step(engine);
      if (script->finished() && !opt_.frames) engine.quit();
    }
    if (autopilot) autopilot->step(engine);
    if (recorder) {
      std::vector<InputEvent> fed;
      if (sdlInput) fed = sdlInput->frameEvents();
      if (script) fed.insert(fed.end(), script->frameEvents().begin(), script->frameEvents().end());
      if (autopilot) fed.insert(fed.end(), autopilot->frameEvents().begin(), autopilot->frameEvents().end());
      recorder->recordFrame(engine, dt, fed);
    }
    engine.runFrame(dt);
    ++frames;
    for (const std::string& f : pendingShots)
      if (draw && !draw->saveScreenshot(f)) err_ << "zibbly: could not write " << f << "\n";
    pendingShots.clear();
    if (sdlInput) {
      const auto spent = std::chrono::steady_clock::now() - last;
      const auto target = std::chrono::duration<double>(kFrame);
      if (spent < target) std::this_thread::sleep_for(target - spent);
    }
  }

  if (!opt_.screenshot.empty() && draw && !draw->saveScreenshot(opt_.screenshot))
    err_ << "zibbly: could not write " << opt_.screenshot << "\n";
  if (opt_.dump) printDump(engine);
  // The report reads the run before the quit hooks tear the scene down, and
  // the preferences after them (the quit resets the one-shot flags).
  JsonWriter report;
  if (opt_.report) {
    report.beginObject();
    report.key("frames").value(static_cast<long long>(frames));
    report.key("time").value(static_cast<double>(engine.clock().time()));
    report.key("timeScale").value(static_cast<double>(engine.clock().timeScale()));
    report.key("seed").value(static_cast<long long>(seed));
    auto gms = engine.scene().liveComponents<GameManager>();
    if (!gms.empty()) {
      GameManager& gm = *gms.front();
      report.key("score").value(gm.score);
      report.key("isGamePaused").value(gm.isGamePaused);
      report.key("isGameOver").value(gm.isGameOver);
      report.key("dead").value(gm.dead);
      report.key("enemyProbability").value(static_cast<double>(gm.settings.enemyProbability));
      if (GameObject* p = engine.scene().find(pooltags::kPlayerName)) {
        report.key("height").value(static_cast<double>(p->position().y));
        report.key("playerActive").value(p->activeInHierarchy());
      }
    }
    services.reportCounts(report);
    report.key("hookErrors").value(static_cast<long long>(engine.scene().hookErrors()));
    report.key("objects").value(static_cast<long long>(engine.scene().objects().size()));
  }
  engine.shutdown();
  if (recorder) recorder->finish();
  if (opt_.report) {
    report.key("prefs").beginObject();
    for (const PrefEntry& p : engine.prefs().entries()) {
      report.key(p.key);
      switch (p.type) {
        case PrefType::Int: report.value(static_cast<long long>(p.i)); break;
        case PrefType::Float: report.value(static_cast<double>(p.f)); break;
        case PrefType::String: report.value(p.s); break;
      }
    }
    report.endObject();
    report.endObject();
    out_ << report.str() << std::endl;
  }
  return 0;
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
