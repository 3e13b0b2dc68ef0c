#include "platform/ui/Text.hpp"

#include <cmath>

#include "platform/ui/Canvas.hpp"

namespace zibbly {

LabelStyle Text::style() const {
  LabelStyle s;
  const Canvas* c = canvas();
  const float alpha = groupAlpha();
  // The object's own scale grows the letters with the box.
  const float boxScale = size.y != 0.0f ? canvasSize().y / std::fabs(size.y) : 1.0f;
  s.fontSize = fontSize * boxScale * (c ? c->scaleFactor() : 1.0f);
  s.color = color;
  s.color.a *= alpha;
  s.outline = outline;
  s.outline.a *= alpha;
  s.bold = bold;
  s.align = align;
  return s;
}

}  // namespace zibbly
