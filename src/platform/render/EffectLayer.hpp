#pragma once
#include <string>
#include <vector>

#include "platform/assets/Sprite.hpp"
#include "platform/core/Color.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Vec.hpp"

namespace zibbly {

class Renderer;

/// Short-lived pictures in the world that have no objects of their own
/// (dust, sparkles, trails, a line across the course): its owner lists what
/// to draw, and the renderer draws the list among the sprites at
/// `sortingOrder` (Renderer::addWorldLayer), through the main camera, as it
/// stands until the owner changes it. Where there is no renderer (a
/// headless run) the list is kept and nothing is drawn, so what an effect
/// shows can be read in a test.
class EffectLayer : public Behaviour<EffectLayer> {
 public:
  ZIBBLY_COMPONENT(EffectLayer)
  /// Pure data for the batches: the renderer's layer draws it.
  unsigned repeatingHooks() const override { return 0; }

  /// A picture, or without one a box filled with `color`, centred on a
  /// world point and `size` world units large.
  struct Mark {
    Sprite sprite;
    Vec3 centre;
    Vec2 size;
    Color color{};
    bool flipX = false;
  };
  /// A line of text in a world box; `fontSize` in world units.
  struct Label {
    std::string text;
    Vec3 centre;
    Vec2 size;
    float fontSize = 0.4f;
    Color color{};
    Color outline{0, 0, 0, 0};
  };

  /// Read when the component becomes live; set it before.
  int sortingOrder = 0;
  /// Drawn in order, then the labels over them.
  std::vector<Mark> marks;
  std::vector<Label> labels;

  void clear() {
    marks.clear();
    labels.clear();
  }
  /// Draws the list through the renderer's main camera.
  void draw(Renderer& renderer) const;

  void onEnabled() override;
  void onDisabled() override;

 private:
  // The renderer's layer of this component: not copied with a clone.
  struct Registration {
    int id = 0;
    Registration() = default;
    Registration(const Registration&) {}
    Registration& operator=(const Registration&) { return *this; }
  } layer_;
};

}  // namespace zibbly
