#pragma once
#include <string>

#include "platform/core/Vec.hpp"

namespace zibbly {

/// A picture by resource name, with its size in world units (the SVG's
/// viewBox at 100 units per world unit). Cheap to copy; the renderer keeps
/// the rasterised texture.
struct Sprite {
  std::string name;
  Vec2 size{1.0f, 1.0f};

  explicit operator bool() const { return !name.empty(); }
  bool operator==(const Sprite& o) const { return name == o.name; }
};

}  // namespace zibbly
