#include "effects/BestHeightLine.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Camera.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/render/EffectLayer.hpp"
#include "run/GameManager.hpp"
#include "run/Tile.hpp"

namespace zibbly {

namespace {

// How fast the line eases to a new height (a share of the way per second).
constexpr float kEase = 8.0f;
// How long it is lit after the run passes it, seconds of game time.
constexpr float kLitSeconds = 0.7f;

}  // namespace

void BestHeightLine::onStart() {
  const PrefStore& prefs = engine().prefs();
  for (const DifficultyRow& row : kDifficulties) bests_.at(index(row.difficulty)) = prefs.getInt(row.bestScoreKey);
}

std::optional<int> BestHeightLine::bestBeforeRun() const {
  const GameManager* gm = game.get();
  if (!gm || !gm->difficulty) return std::nullopt;
  return bests_.at(index(gm->difficulty->difficulty));
}

std::optional<float> BestHeightLine::height() const {
  if (!shown_) return std::nullopt;
  return at_;
}

float BestHeightLine::heightOfBest(const GameManager& gm, int best) const {
  std::vector<float> course;
  for (const Tile* t : engine().scene().liveComponents<Tile>()) course.push_back(t->gameObject().position().y);
  std::sort(course.begin(), course.end());
  // The recycles that take the score past the best, each the lowest
  // platform left.
  const auto recycles = static_cast<std::size_t>((best - gm.score) / GameManager::kPointsPerPlatform + 1);
  float platform = 0.0f;
  if (recycles <= course.size()) {
    platform = course[recycles - 1];
  } else {
    float weights = 0.0f, gaps = 0.0f;
    for (const PlatformTuning& t : gm.settings.platforms) {
      weights += t.probabilityWeight;
      gaps += t.probabilityWeight * 0.5f * (t.minimumHeightBetweenTiles + t.maximumHeightBetweenTiles);
    }
    const float meanGap = weights > 0.0f ? gaps / weights : 2.0f;
    platform = (course.empty() ? gm.placementHeight() : course.back()) +
               meanGap * static_cast<float>(recycles - course.size());
  }
  const Camera* cam = engine().mainCamera();
  const float floorBelowView = cam ? cam->gameObject().position().y - gm.floor->position().y : 0.0f;
  return platform + 1.0f + floorBelowView;
}

void BestHeightLine::onLateUpdate() {
  const GameManager* gm = game.get();
  const Camera* cam = engine().mainCamera();
  const std::optional<int> best = bestBeforeRun();
  // Nothing to beat yet, no run yet, or the run is over (its card shows).
  if (!gm || !cam || !best || *best <= 0 || gm->isGameOver || (gm->isGamePaused && !shown_)) {
    shown_ = false;
    burst_.clear();
    if (EffectLayer* l = layer.get()) l->clear();
    if (EffectLayer* l = burstLayer.get()) l->clear();
    return;
  }
  best_ = *best;
  const float dt = engine().clock().deltaTime();
  if (!passed_ && gm->score > best_) {
    passed_ = true;
    passedAge_ = 0.0f;
    // A burst of sparkles along the line.
    Random& rnd = burst_.random();
    for (int k = 0; k < 14; ++k) {
      EffectParticles::Particle s;
      s.sprite = spark;
      s.position = {rnd.range(-4.2f, 4.2f), at_ + rnd.range(-0.1f, 0.1f)};
      s.velocity = {rnd.range(-0.6f, 0.6f), rnd.range(1.0f, 2.6f)};
      s.drag = 1.5f;
      s.gravity = 1.5f;
      s.life = rnd.range(0.5f, 0.8f);
      s.startSize = rnd.range(0.9f, 1.4f);
      s.endSize = 0.3f;
      burst_.add(s);
    }
  }
  if (!passed_) {
    const float target = heightOfBest(*gm, best_);
    at_ = shown_ ? at_ + (target - at_) * std::min(1.0f, dt * kEase) : target;
  } else {
    passedAge_ += dt;
  }
  shown_ = true;
  burst_.update(dt);
  draw(cam->gameObject().position().y, cam->halfHeight());
}

void BestHeightLine::draw(float cameraY, float halfHeight) {
  EffectLayer* l = layer.get();
  if (!l) return;
  l->clear();
  // The best's words go over the course, where no coin hides them.
  EffectLayer* b = burstLayer.get();
  if (b) {
    b->clear();
    burst_.drawInto(*b);
  }
  EffectLayer& words = b ? *b : *l;
  if (at_ < cameraY - halfHeight - 1.0f || at_ > cameraY + halfHeight + 1.0f) return;
  // Lit gold as the run passes it, then left behind, paler.
  const float lit = passed_ ? std::max(0.0f, 1.0f - passedAge_ / kLitSeconds) : 0.0f;
  Color c = passed_ ? Color{1.0f, 0.82f + 0.18f * (1.0f - lit), 0.3f + 0.7f * (1.0f - lit), 0.55f + 0.45f * lit}
                    : Color{1.0f, 1.0f, 1.0f, 1.0f};
  const float thick = 1.0f + 0.8f * lit;
  l->marks.push_back({line, {0.0f, at_, 0.0f}, {line.size.x, line.size.y * thick}, c, false});
  const Color ink = Color::rgb(0x2B2340, c.a);
  const Color labelColour = passed_ ? Color::rgb(0xFFE066, c.a) : Color::rgb(0xFFFFFF);
  words.marks.push_back({trophy, {-3.95f, at_ + 0.38f, 0.0f}, {0.5f, 0.5f}, Color{1.0f, 1.0f, 1.0f, c.a}, false});
  const std::string text = passed_ && lit > 0.0f ? "New best!" : "Best " + std::to_string(best_);
  words.labels.push_back({text, {-2.3f, at_ + 0.38f, 0.0f}, {2.8f, 0.5f}, 0.34f, labelColour, ink});
}

}  // namespace zibbly
