#pragma once
#include <string>

#include "platform/core/Color.hpp"
#include "platform/core/Overlay.hpp"
#include "platform/ui/Widget.hpp"

namespace zibbly {

/// A line of text in the widget's box, drawn with SDL_ttf by the renderer.
/// Texts are not raycast targets by default: a label over a button lets the
/// press through to the button's image, and a label over the scene does not
/// swallow presses meant for the world.
class Text : public Behaviour<Text, Widget> {
 public:
  ZIBBLY_COMPONENT(Text)

  Text() { raycastTarget = false; }

  std::string text;
  /// Font size in canvas units.
  float fontSize = 56.0f;
  Color color = Color::rgb(0x203040);
  /// Outline colour; alpha 0 draws none.
  Color outline{0.0f, 0.0f, 0.0f, 0.0f};
  LabelStyle::Align align = LabelStyle::Align::Center;
  bool bold = true;

  void setText(std::string t) { text = std::move(t); }
  /// The renderer's style at the canvas's current scale, group alpha applied.
  LabelStyle style() const;
};

}  // namespace zibbly
