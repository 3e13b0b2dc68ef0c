/*
 * Hooks the interface into the renderer as two layers. Each layer's callback asks UiSystem for a
 * fresh command list when it runs and replays that list as renderer calls.
 */
#include "platform/ui/UiPainter.hpp"

#include "platform/engine/Engine.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/UiSystem.hpp"

namespace zibbly {

bool UiPainter::attach(Engine& engine, UiSystem& ui) {
  Renderer* r = engine.system<Renderer>();
  // UiSystem stores this result and calls again on a later frame or scene load while it is false.
  if (!r) return false;
  // The engine owns both systems and outlives every frame they draw.
  Engine* e = &engine;
  UiSystem* u = &ui;
  r->addLayer(kEffectsLayer, [e, u](Renderer& rr) { paint(rr, u->effectsDrawList(*e)); });
  r->addLayer(kInterfaceLayer, [e, u](Renderer& rr) { paint(rr, u->drawList(*e)); });
  return true;
}

void UiPainter::paint(Renderer& renderer, const std::vector<UiDrawCommand>& commands) {
  for (const auto& c : commands) {
    switch (c.kind) {
      case UiDrawCommand::Kind::Rect: renderer.fillRect(c.rect, c.color); break;
      case UiDrawCommand::Kind::RoundedRect: renderer.fillRoundedRect(c.rect, c.radius, c.color); break;
      case UiDrawCommand::Kind::Image: renderer.drawImage(c.sprite, c.rect, c.color, c.flipX); break;
      case UiDrawCommand::Kind::Text: renderer.drawText(c.text, c.rect, c.style); break;
    }
  }
}

}  // namespace zibbly
