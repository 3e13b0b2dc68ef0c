#pragma once
#include <string>
#include <vector>

#include "platform/core/Color.hpp"

namespace zibbly {

/// A rectangle in overlay units: screen pixels, origin at the top-left.
struct OverlayRect {
  float x = 0, y = 0, w = 0, h = 0;
};

/// The look of an immediate-mode label.
struct LabelStyle {
  float fontSize = 32.0f;
  Color color = Color::rgb(0xFFFFFF);
  Color outline = Color::rgb(0x203040);
  bool bold = true;
  enum class Align { Left, Center, Right } align = Align::Left;
};

struct OverlayLabel {
  OverlayRect rect;
  std::string text;
  LabelStyle style;
};

/// The immediate-mode overlay: components draw labels in their overlay hook;
/// the labels of the current frame are kept so the renderer can draw them and
/// a headless test can read them.
class Overlay {
 public:
  void label(OverlayRect rect, std::string text, const LabelStyle& style = {}) {
    labels_.push_back({rect, std::move(text), style});
  }
  const std::vector<OverlayLabel>& labels() const { return labels_; }
  void clear() { labels_.clear(); }

 private:
  std::vector<OverlayLabel> labels_;
};

}  // namespace zibbly
