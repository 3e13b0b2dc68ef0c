#include "run/RunEndBeat.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ads/AdNetwork.hpp"
#include "platform/audio/SoundBank.hpp"
#include "platform/engine/Camera.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "shared/SoundEffect.hpp"

namespace zibbly {

void RunEndBeat::play(std::function<void()> then) {
  if (playing_) return;
  playing_ = true;
  startRoutine(beat(std::move(then)));
}

Routine RunEndBeat::beat(std::function<void()> then) {
  for (const Ref<GameObject>& o : hideAtStart) o->setActive(false);
  GameObject& who = *character;
  const auto* look = who.getComponent<SpriteRenderer>();
  if (!look) throw MissingReferenceError("the character '" + who.name() + "' has no SpriteRenderer");
  const Vec3 from = who.position();
  who.setActive(false);

  // A full-screen ad (the interstitial after a catch) covers the game: the
  // beat is for when the player can see it again.
  for (;;) {
    const AdNetwork* ads = engine().system<AdNetwork>();
    if (!ads || !ads->showing()) break;
    co_await nextFrame();
  }

  Camera* cam = engine().mainCamera();
  if (!cam) throw MissingReferenceError("no main camera");
  GameObject& view = cam->gameObject();
  const Vec3 rest = view.position();
  const float halfH = cam->halfHeight(), halfW = cam->halfWidth();

  SpriteRenderer& standIn = *tumble;
  standIn.sprite = look->sprite;
  standIn.drawSize = look->drawSize;
  const Vec2 half = look->boundsSize() * 0.5f;
  GameObject& body = standIn.gameObject();
  // Wholly in view at the start, wherever the character was.
  Vec3 at{std::clamp(from.x, rest.x - halfW + half.x, rest.x + halfW - half.x),
          std::clamp(from.y, rest.y - halfH + half.y, rest.y + halfH - half.y), from.z};
  body.setPosition(at);
  body.setLocalScale({1, 1, 1});
  body.setActive(true);
  sfx->play(SoundEffect::PlatformFalls);

  float t = 0, vy = hopSpeed;
  float swing = 1;
  for (;;) {
    co_await nextFrame();
    const auto dt = static_cast<float>(engine().clock().realDeltaTime());
    t += dt;
    // The shake: the view swings about where it stood, shrinking to rest.
    const float left = std::max(0.0f, 1.0f - t / shakeSeconds);
    swing = -swing;
    view.setPosition(rest + Vec3{swing * shakeAmount * left, -swing * shakeAmount * 0.6f * left, 0});
    // The stand-in hops, falls and flips through its four looks.
    vy -= fallAcceleration * dt;
    at.y += vy * dt;
    body.setPosition(at);
    const int phase = static_cast<int>(t / flipSeconds) % 4;
    body.setLocalScale({phase == 1 || phase == 2 ? -1.0f : 1.0f, phase >= 2 ? -1.0f : 1.0f, 1});
    const bool gone = at.y + half.y < rest.y - halfH;
    if (t >= longest || (gone && t >= shortest)) break;
  }
  view.setPosition(rest);
  body.setActive(false);
  playing_ = false;
  if (then) then();
}

}  // namespace zibbly
