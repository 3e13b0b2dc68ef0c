#pragma once
#include <SDL_rect.h>

#include <string>

#include "platform/core/Color.hpp"
#include "platform/core/Overlay.hpp"

namespace zibbly {

class Widget;

/// One thing the interface (or a particle effect) draws, in viewport pixels
/// with the origin at the top-left. Colours already carry the group alpha and
/// the button tint. UiPainter turns these into renderer calls; tests read them.
struct UiDrawCommand {
  enum class Kind { Rect, RoundedRect, Image, Text };
  Kind kind = Kind::Rect;
  SDL_FRect rect{0.0f, 0.0f, 0.0f, 0.0f};
  Color color{};
  /// Corner radius in pixels (RoundedRect).
  float radius = 0.0f;
  /// Resource name (Image).
  std::string sprite;
  bool flipX = false;
  /// The string and its look (Text); the style's colour is the one drawn.
  std::string text;
  LabelStyle style;
  /// The widget this came from (nullptr for particles); valid during the frame only.
  const Widget* source = nullptr;
};

}  // namespace zibbly
