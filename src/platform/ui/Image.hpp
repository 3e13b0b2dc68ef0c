#pragma once
#include <string>

#include "platform/assets/Sprite.hpp"
#include "platform/core/Color.hpp"
#include "platform/ui/Widget.hpp"

namespace zibbly {

/// A picture or a flat colour filling the widget's box.
class Image : public Behaviour<Image, Widget> {
 public:
  ZIBBLY_COMPONENT(Image)

  /// The picture; none draws a flat rectangle of `color`.
  Sprite sprite;
  /// Tint of the picture, or the fill of a flat image; alpha included.
  Color color{};
  /// Corner radius in canvas units, for flat images (pictures bring their own shape).
  float cornerRadius = 0.0f;
  /// Fits the picture inside the box with its own aspect, centred, instead of stretching it.
  bool preserveAspect = false;

  /// Loads a picture by resource name; throws AssetError if there is none.
  void setSprite(const std::string& name);
  /// Where the picture or fill goes, in viewport pixels (top-left origin).
  SDL_FRect drawRect() const;
};

}  // namespace zibbly
