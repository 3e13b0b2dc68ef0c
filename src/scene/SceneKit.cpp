/*
 * Three of these helpers attach a platform component to the caller's object, fill its fields and
 * return a reference, so the caller can go on adjusting it. Sound goes the same way, with its clip
 * fetched by name through the engine's audio system.
 */
#include "scene/SceneKit.hpp"

#include "platform/assets/SpriteLibrary.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/physics/Collider2D.hpp"
#include "platform/render/SpriteRenderer.hpp"

namespace zibbly::kit {

SpriteRenderer& addSprite(Engine& e, GameObject& obj, const std::string& name, int order, Vec2 drawSize) {
  auto& r = obj.addComponent<SpriteRenderer>();
  r.sprite = e.sprites().load(name);
  r.sortingOrder = order;
  r.drawSize = drawSize;
  return r;
}

Collider2D& addBox(GameObject& obj, Vec2 size, Vec2 offset) {
  auto& c = obj.addComponent<Collider2D>();
  c.shape = Collider2D::Shape::Box;
  c.size = size;
  c.offset = offset;
  c.isTrigger = true;
  return c;
}

Collider2D& addCircle(GameObject& obj, float radius) {
  auto& c = obj.addComponent<Collider2D>();
  c.shape = Collider2D::Shape::Circle;
  c.radius = radius;
  c.isTrigger = true;
  return c;
}

AudioClip clip(Engine& e, const std::string& name) {
  auto* audio = e.system<AudioSystem>();
  if (!audio) throw AssetError("no audio system to load sound '" + name + "'");
  return audio->loadClip(name);
}

AudioSource& addSound(Engine& e, GameObject& obj, const std::string& clipName) {
  auto& s = obj.addComponent<AudioSource>();
  // The component is attached before the clip is fetched, so when clip throws for want of an audio
  // system, the object already carries an AudioSource without one.
  s.clip = clip(e, clipName);
  return s;
}

}  // namespace zibbly::kit
