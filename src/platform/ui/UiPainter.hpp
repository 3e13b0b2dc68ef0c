#pragma once
#include <vector>

#include "platform/ui/UiDrawCommand.hpp"

namespace zibbly {

class Engine;
class Renderer;
class UiSystem;

/// The one place where the interface meets the Renderer: it registers the
/// drawing layers and turns draw commands into renderer calls. Everything
/// else in the interface kit works (and is tested) without a renderer.
class UiPainter {
 public:
  /// Layer of the particle effects. The renderer draws its layers after the
  /// sprites, so until it offers a layer beneath them the weather draws over
  /// the course; this is the lowest order, so at least it is under the interface.
  static constexpr int kEffectsLayer = -100;
  /// Layer of the canvases: above the scene, below the overlay labels.
  static constexpr int kInterfaceLayer = 0;

  /// Registers the layers with the engine's Renderer; false when there is none.
  static bool attach(Engine& engine, UiSystem& ui);
  /// Draws the commands in order.
  static void paint(Renderer& renderer, const std::vector<UiDrawCommand>& commands);
};

}  // namespace zibbly
