#include "app/Autopilot.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "hazards/Enemy.hpp"
#include "hazards/RoamingEnemy.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/physics/Rigidbody2D.hpp"
#include "platform/ui/UiSystem.hpp"
#include "player/PlayerSteering.hpp"
#include "run/GameManager.hpp"
#include "run/Tile.hpp"
#include "scene/SceneTuning.hpp"
#include "shared/PoolTags.hpp"

namespace zibbly {

void Autopilot::step(Engine& engine) {
  log_.clear();
  auto managers = engine.scene().liveComponents<GameManager>();
  if (managers.empty()) return;
  GameManager& gm = *managers.front();
  if (gm.handle() != manager_) {
    manager_ = gm.handle();
    course_ = Course{};
  }
  if (gm.isGameOver) return;
  Input& in = engine.input();
  if (menuPress_) {
    // Let go of a menu button pressed last frame.
    log_.feed(in, InputEvent::pointerUp(in.pointerScreen()));
    menuPress_ = false;
    return;
  }
  if (gm.isGamePaused) {
    // On the menu: press the first start button on screen once the menu has
    // settled, through the pointer like a player (so a recording replays it).
    if (++course_.menuWait < 30) return;
    course_.menuWait = 0;
    auto* ui = engine.system<UiSystem>();
    if (!ui) return;
    for (const char* name : {"Playy", "playBtn", "ChoseDif"})
      if (auto at = ui->locate(engine, name)) {
        log_.feed(in, InputEvent::pointerDown(*at));
        menuPress_ = true;
        holding_ = false;
        return;
      }
    return;
  }
  GameObject* player = engine.scene().find(pooltags::kPlayerName);
  if (!player || !player->activeInHierarchy()) return;
  auto* body = player->getComponent<Rigidbody2D>();
  auto* controls = player->getComponent<PlayerSteering>();
  if (!body || !controls) return;

  const Vec3 p = player->position();
  const float vy = body->velocity().y;
  // Waiting for an enemy to move away is fine for a while; after ten seconds
  // without a new height, climb anyway.
  if (p.y > course_.bestHeight + 0.5f) {
    course_.bestHeight = p.y;
    course_.stuckFrames = 0;
  } else {
    ++course_.stuckFrames;
  }
  const float caution = course_.stuckFrames > 600 ? 0.0f : 2.5f;
  // Where this bounce tops out: v^2 / 2g above here while rising.
  const float g = tuning::kGravity * std::max(0.01f, body->getGravityScale());
  const float apex = vy > 0 ? p.y + vy * vy / (2 * g) : p.y;

  // Enemies on the course, with the stretch each one patrols.
  struct Threat {
    float lo, hi, y;
  };
  std::vector<Threat> enemies;
  auto watch = [&](const GameObject& o, Vec3 centre, float reach) {
    const Vec3 ep = o.position();
    if (ep.y > p.y - 4 && ep.y < p.y + 10)
      enemies.push_back({std::min(ep.x, centre.x - reach), std::max(ep.x, centre.x + reach), ep.y});
  };
  for (Enemy* en : engine.scene().liveComponents<Enemy>()) watch(en->gameObject(), en->startPosition, en->distance);
  for (RoamingEnemy* en : engine.scene().liveComponents<RoamingEnemy>())
    watch(en->gameObject(), en->startPosition, en->distance);
  // A landing spot is dangerous when an enemy patrols near it, or hangs in
  // the column between here and there.
  auto danger = [&](float x, float y) {
    float d = 0;
    for (const Threat& t : enemies) {
      const float dx = x < t.lo ? t.lo - x : (x > t.hi ? x - t.hi : 0.0f);
      const float dy = t.y - y;
      if (dx < 1.6f && dy > -0.9f && dy < 2.8f) d += 2.0f - dx;
      const float lo = std::min(p.y, y) - 0.6f, hi = std::max(p.y, y) + 1.2f;
      const float mid = (p.x + x) / 2;
      if (t.y > lo && t.y < hi && mid > t.lo - 0.9f && mid < t.hi + 0.9f) d += 1.0f;
    }
    return d;
  };

  // The platform to land on: while rising, the highest one we will clear;
  // while falling, the highest one still below our feet; away from enemies;
  // one the steering can get to before the feet come down to it rather than
  // one that is too far to the side.
  const float feet = p.y + tuning::kPlayerBoxOffsetY - tuning::kPlayerBoxH / 2;
  const float reach = (vy > 0 ? apex : p.y) + tuning::kPlayerBoxOffsetY - tuning::kPlayerBoxH / 2 - 0.25f;
  // The steering's step: the tilt fed (up to 1 g) or the button mode's 0.1 units, each frame.
  const float stepPerFrame = controls->tiltSteering ? 1.0f : 0.1f;
  const float gameSecondsPerFrame = std::max(1e-3f, engine.clock().timeScale()) / 60.0f;
  auto sidewaysReach = [&](float top) {
    const float d = vy * vy + 2 * g * (feet - top);
    if (d < 0) return -1.0f;
    return (vy + std::sqrt(d)) / g / gameSecondsPerFrame * stepPerFrame;
  };
  // The boxes meet once their centres are within half of both widths.
  const float overlap = 1.0f;
  float best = -std::numeric_limits<float>::infinity();
  const Tile* landing = nullptr;
  for (Tile* t : engine.scene().liveComponents<Tile>()) {
    const Vec3 tp = t->gameObject().position();
    const float top = tp.y + tuning::kTileBoxH / 2;
    if (vy <= 0 && top > feet + 0.05f) continue;
    if (vy > 0 && top > reach) continue;
    if (tp.y < p.y - 6) continue;
    const bool tooFar = std::fabs(tp.x - p.x) - overlap > sidewaysReach(top);
    const float score = tp.y - caution * danger(tp.x, tp.y) - (tooFar ? 100.0f : 0.0f);
    if (score > best) {
      best = score;
      course_.targetX = tp.x;
      landing = t;
    }
  }
  if (!landing) course_.targetX = 0;
  if (landing && vy <= 0) {
    // Coming down: land on the end of the platform nearest the one to climb
    // to next, so the next bounce starts as close to it as it can.
    const Vec3 lp = landing->gameObject().position();
    const float from = lp.y + tuning::kTileBoxH / 2;
    float nextBest = -std::numeric_limits<float>::infinity();
    for (Tile* t : engine.scene().liveComponents<Tile>()) {
      const Vec3 tp = t->gameObject().position();
      const float top = tp.y + tuning::kTileBoxH / 2;
      if (top < from + 0.3f || top > from + tuning::jumpHeight(1.0f) - 0.25f) continue;
      const float score = tp.y - caution * danger(tp.x, tp.y);
      if (score > nextBest) {
        nextBest = score;
        course_.targetX = std::clamp(tp.x, lp.x - 0.9f, lp.x + 0.9f);
      }
    }
  }
  if (course_.stuckFrames > 1800) {
    // Thirty seconds without a new height: the way up is gone (platforms
    // that broke left a gap no jump clears). Give up as a player would:
    // step off where nothing is below, and fall.
    float bestGap = -1;
    for (float x : {-4.0f, -2.0f, 0.0f, 2.0f, 4.0f}) {
      float nearest = 99;
      for (Tile* t : engine.scene().liveComponents<Tile>()) {
        const Vec3 tp = t->gameObject().position();
        if (tp.y < p.y) nearest = std::min(nearest, std::fabs(tp.x - x));
      }
      if (nearest > bestGap) {
        bestGap = nearest;
        course_.targetX = x;
      }
    }
  }

  if (controls->tiltSteering) {
    // Tilt in g moves the character that many units this frame.
    const float dx = course_.targetX - player->localPosition().x;
    log_.feed(in, InputEvent::acceleration({std::clamp(dx, -1.0f, 1.0f), 0, 0}));
    return;
  }
  // Button mode: hold the pointer on the side to go, let go when close enough.
  Camera* cam = engine.mainCamera();
  if (!cam) return;
  const float dx = course_.targetX - p.x;
  if (std::fabs(dx) < 0.12f) {
    if (holding_) log_.feed(in, InputEvent::pointerUp(in.pointerScreen()));
    holding_ = false;
    return;
  }
  // Hold at mid-height on the screen, where no button of the interface is.
  const Vec2 screen = cam->worldToScreen({course_.targetX, cam->gameObject().position().y, 0}).xy();
  if (!holding_) {
    log_.feed(in, InputEvent::pointerDown(screen));
    holding_ = true;
  } else {
    log_.feed(in, InputEvent::pointerMove(screen));
  }
}

}  // namespace zibbly
