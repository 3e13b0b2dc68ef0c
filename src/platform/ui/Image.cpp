/*
 * Loads a widget's picture by name and works out the rectangle it is drawn in.
 */
#include "platform/ui/Image.hpp"

#include "platform/assets/SpriteLibrary.hpp"
#include "platform/engine/Engine.hpp"

namespace zibbly {

void Image::setSprite(const std::string& name) { sprite = engine().sprites().load(name); }

SDL_FRect Image::drawRect() const {
  SDL_FRect r = screenRect();
  if (!preserveAspect || !sprite || sprite.size.x <= 0.0f || sprite.size.y <= 0.0f || r.w <= 0.0f || r.h <= 0.0f)
    return r;
  const float aspect = sprite.size.x / sprite.size.y;
  // Box wider than the picture: a square picture in a 200 x 100 box becomes 100 wide and shifts
  // right by 50.
  if (r.w / r.h > aspect) {
    const float w = r.h * aspect;
    r.x += (r.w - w) * 0.5f;
    r.w = w;
  } else {
    const float h = r.w / aspect;
    r.y += (r.h - h) * 0.5f;
    r.h = h;
  }
  return r;
}

}  // namespace zibbly
