/*
 * Turns the current clip and time into a pose on the object. play() and onEnabled() go through
 * start(), which rewinds and poses at once; onUpdate() moves the time on and poses again. They
 * share state_, and apply() relies on its callers for a valid clip index.
 */
#include "platform/ui/Animator.hpp"

#include <cmath>
#include <stdexcept>

#include "platform/assets/SpriteLibrary.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/render/SpriteRenderer.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"

namespace zibbly {

void Animator::play(const std::string& name) {
  // With duplicate names the first clip wins.
  for (std::size_t i = 0; i < clips.size(); ++i)
    if (clips[i].name == name) {
      start(static_cast<int>(i));
      return;
    }
  throw std::invalid_argument("animator on '" + gameObject().name() + "' has no clip '" + name + "'");
}

std::string Animator::currentClip() const {
  return state_.clip >= 0 && state_.clip < static_cast<int>(clips.size())
             ? clips[static_cast<std::size_t>(state_.clip)].name
             : std::string();
}

void Animator::start(int index) {
  // appliedOffset is left alone, so the next apply() swaps the old clip's offset for the new one
  // instead of adding both.
  state_.clip = index;
  state_.time = 0.0f;
  state_.playing = true;
  apply();
}

void Animator::onEnabled() {
  if (clips.empty()) return;
  if (defaultClip.empty())
    start(0);
  else
    play(defaultClip);
}

void Animator::onUpdate() {
  if (!state_.playing || state_.clip < 0 || state_.clip >= static_cast<int>(clips.size())) return;
  const AnimationClip& clip = clips[static_cast<std::size_t>(state_.clip)];
  const float len = clip.length();
  state_.time += engine().clock().deltaTime() * speed;
  if (clip.loop && len > 0.0f) {
    // In a 2 s clip, 2.3 wraps to 0.3; fmod keeps the sign, so with a negative speed -0.1 becomes
    // 1.9 through the next line.
    state_.time = std::fmod(state_.time, len);
    if (state_.time < 0.0f) state_.time += len;
  } else if (state_.time >= len) {
    // Clamped before apply(), so the last pose is exactly that of the clip's end.
    state_.time = len;
    state_.playing = false;
  }
  apply();
}

void Animator::apply() {
  const AnimationClip& clip = clips[static_cast<std::size_t>(state_.clip)];
  GameObject& obj = gameObject();
  const float t = state_.time;
  Vec2 offset{};  // a property the clip has no track for sits at rest
  Vec3 scale = obj.localScale();
  bool scaleChanged = false;
  for (const auto& tr : clip.tracks) {
    if (tr.keys.empty()) continue;
    const float v = tr.sample(t);
    switch (tr.property) {
      case AnimationTrack::Property::OffsetX: offset.x = v; break;
      case AnimationTrack::Property::OffsetY: offset.y = v; break;
      case AnimationTrack::Property::ScaleX:
        scale.x = v;
        scaleChanged = true;
        break;
      case AnimationTrack::Property::ScaleY:
        scale.y = v;
        scaleChanged = true;
        break;
      case AnimationTrack::Property::Alpha:
        if (auto* g = obj.getComponent<CanvasGroup>()) g->alpha = v;
        break;
    }
  }
  // Offsets are applied as the change since the last frame, so other code
  // can move the object at the same time.
  const Vec2 delta = offset - state_.appliedOffset;
  // An applied offset of 5 and a new one of 8 move the object by 3.
  if (delta.x != 0.0f || delta.y != 0.0f) obj.setLocalPosition(obj.localPosition() + Vec3(delta));
  state_.appliedOffset = offset;
  if (scaleChanged) obj.setLocalScale(scale);

  const std::string* shown = nullptr;
  for (const auto& [when, name] : clip.sprites)
    if (when <= t) shown = &name;
  // Compared with the animator's own last swap, so a sprite is loaded only on a change; before the
  // first swap time the picture is left as it is.
  if (shown && *shown != state_.shownSprite) {
    const Sprite s = engine().sprites().load(*shown);
    if (auto* img = obj.getComponent<Image>())
      img->sprite = s;
    else if (auto* sr = obj.getComponent<SpriteRenderer>())
      sr->sprite = s;
    state_.shownSprite = *shown;
  }
}

}  // namespace zibbly
