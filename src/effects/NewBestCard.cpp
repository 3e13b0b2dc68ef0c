#include "effects/NewBestCard.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "effects/BestHeightLine.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "run/GameManager.hpp"

namespace zibbly {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The flourish, in seconds of real time: the ribbon's pop, the swell of the
// best number (after a beat), the burst, and the twinkle's period after it.
constexpr float kPopSeconds = 0.4f;
constexpr float kSwellAt = 0.15f, kSwellSeconds = 0.45f;
constexpr float kBurstSeconds = 0.8f;
constexpr float kTwinkleSeconds = 1.6f;
// How many of the sparkles stay to twinkle at the ribbon's ends.
constexpr std::size_t kTwinkling = 4;

// Up past its size and back: 0 at the start, 1 at the end, 1.15 on the way.
float pop(float t) {
  if (t >= 1.0f) return 1.0f;
  const float back = 1.70158f * 1.5f;
  const float u = t - 1.0f;
  return 1.0f + u * u * ((back + 1.0f) * u + back);
}

}  // namespace

void NewBestCard::onEnabled() {
  const GameManager* gm = game.get();
  const BestHeightLine* line = bests.get();
  const std::optional<int> before = line ? line->bestBeforeRun() : std::nullopt;
  celebrating_ = gm && before && gm->score > *before;
  age_ = 0.0f;
  Image* r = ribbon.get();
  Text* w = words.get();
  if (!measured_ && r && w) {
    measured_ = true;
    ribbonSize_ = r->size;
    wordsSize_ = w->size;
    wordsFont_ = w->fontSize;
    if (const Text* b = bestNumber.get()) bestFont_ = b->fontSize;
  }
  if (r) r->setEnabled(celebrating_);
  if (w) w->setEnabled(celebrating_);
  for (const Ref<Image>& s : sparkles)
    if (Image* i = s.get()) i->setEnabled(celebrating_);
  if (!celebrating_) return;
  pose(0.0f);
  if (AudioSource* j = jingle.get()) j->play();
}

void NewBestCard::onUpdate() {
  if (!celebrating_) return;
  age_ += static_cast<float>(engine().clock().realDeltaTime());
  pose(age_);
}

void NewBestCard::pose(float age) {
  const float p = pop(std::clamp(age / kPopSeconds, 0.0f, 1.0f));
  if (Image* r = ribbon.get()) r->size = ribbonSize_ * std::max(0.0f, p);
  if (Text* w = words.get()) {
    w->size = wordsSize_ * std::max(0.0f, p);
    w->fontSize = wordsFont_ * std::max(0.0f, p);
  }
  if (Text* b = bestNumber.get(); b && bestFont_ > 0.0f) {
    const float t = std::clamp((age - kSwellAt) / kSwellSeconds, 0.0f, 1.0f);
    b->fontSize = bestFont_ * (1.0f + 0.35f * std::sin(kPi * t));
  }
  // The burst: every sparkle flies out from behind the ribbon, shrinking and
  // fading; then the first few settle at the ribbon's ends and twinkle.
  const std::size_t n = sparkles.size();
  for (std::size_t k = 0; k < n; ++k) {
    Image* s = sparkles[k].get();
    if (!s) continue;
    const float angle = 2.0f * kPi * (static_cast<float>(k) + 0.5f) / static_cast<float>(n);
    const Vec2 out{std::cos(angle) * 380.0f, std::sin(angle) * 120.0f};
    if (age < kBurstSeconds) {
      const float t = age / kBurstSeconds;
      const float travel = 1.0f - (1.0f - t) * (1.0f - t);
      s->offset = burstFrom + out * (0.25f + 0.75f * travel);
      const float side = 70.0f * (1.0f - 0.5f * t);
      s->size = {side, side};
      s->color.a = t < 0.6f ? 1.0f : std::max(0.0f, 1.0f - (t - 0.6f) / 0.4f);
      continue;
    }
    if (k >= kTwinkling) {
      s->color.a = 0.0f;
      continue;
    }
    // At the ribbon's four corners, each on its own beat.
    const float phase = 2.0f * kPi * ((age - kBurstSeconds) / kTwinkleSeconds + static_cast<float>(k) / kTwinkling);
    const float glow = 0.5f + 0.5f * std::sin(phase);
    const float x = (k % 2 == 0 ? -1.0f : 1.0f) * ribbonSize_.x * 0.44f;
    const float y = (k < 2 ? 1.0f : -1.0f) * ribbonSize_.y * 0.42f;
    s->offset = burstFrom + Vec2{x, y};
    const float side = 28.0f + 26.0f * glow;
    s->size = {side, side};
    s->color.a = 0.55f + 0.45f * glow;
  }
}

}  // namespace zibbly
