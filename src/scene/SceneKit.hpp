#pragma once
#include <string>

#include "platform/core/Vec.hpp"

namespace zibbly {

class AudioSource;
class Collider2D;
class Engine;
class GameObject;
class SpriteRenderer;
struct AudioClip;

/// Small helpers the scene builders share for authoring world objects.
namespace kit {

/// A sprite by resource name (checked now: a missing file stops the start).
SpriteRenderer& addSprite(Engine& e, GameObject& obj, const std::string& name, int order, Vec2 drawSize = {});
/// A trigger box (every shape of this game is a trigger).
Collider2D& addBox(GameObject& obj, Vec2 size, Vec2 offset = {});
Collider2D& addCircle(GameObject& obj, float radius);
/// A sound by resource name, loaded through the audio system.
AudioClip clip(Engine& e, const std::string& name);
/// An audio source playing `clipName`.
AudioSource& addSound(Engine& e, GameObject& obj, const std::string& clipName);

}  // namespace kit
}  // namespace zibbly
