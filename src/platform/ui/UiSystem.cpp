#include "platform/ui/UiSystem.hpp"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Panel.hpp"
#include "platform/ui/ParticleEffect.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiPainter.hpp"

namespace zibbly {

namespace {

// Visits `obj` and its active descendants in drawing order (an object before
// its children, children in sibling order).
template <class F>
void walk(GameObject& obj, F& visit) {
  if (!obj.activeSelf()) return;
  visit(obj);
  for (const auto& ch : obj.children())
    if (GameObject* c = ch.get()) walk(*c, visit);
}

template <class T>
T* firstLive(const GameObject& obj) {
  for (const auto& c : obj.components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && t->isLive()) return t;
  return nullptr;
}

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

std::vector<Canvas*> UiSystem::canvases(Engine& engine) {
  std::vector<Canvas*> out;
  for (Canvas* c : engine.scene().liveComponents<Canvas>())
    if (Canvas::rootOf(c->gameObject()) == c) out.push_back(c);
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

Widget* UiSystem::raycast(Engine& engine, Vec2 screen) const {
  const auto list = canvases(engine);
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    Widget* hit = nullptr;
    auto visit = [&](GameObject& o) {
      for (const auto& c : o.components()) {
        auto* w = dynamic_cast<Widget*>(c.get());
        if (!w || !w->isLive() || !w->raycastTarget || !w->containsScreenPoint(screen)) continue;
        if (CanvasGroup::stateOf(o).blocksRaycasts) hit = w;
      }
    };
    walk((*it)->gameObject(), visit);
    if (hit) return hit;
  }
  return nullptr;
}

bool UiSystem::claimPress(Engine& engine, Vec2 screen) {
  if (engine.scene().liveComponents<EventSystem>().empty()) {
    if (!warnedNoEventSystem_) {
      engine.log().warn("pointer press with no EventSystem in the scene: the interface ignores presses");
      warnedNoEventSystem_ = true;
    }
    return false;
  }
  Widget* hit = raycast(engine, screen);
  if (!hit) return false;
  const GameObject* top = &hit->canvas()->gameObject();
  for (GameObject* o = &hit->gameObject(); o; o = o->parent()) {
    if (Button* b = firstLive<Button>(*o)) {
      if (b->interactable && CanvasGroup::stateOf(*o).interactable) {
        releaseHeld();
        b->held_.on = true;
        held_ = Ref<Button>(b);
        b->click();
      }
      break;
    }
    if (o == top) break;
  }
  return true;
}

std::optional<Vec2> UiSystem::locate(Engine& engine, const std::string& name) {
  const auto list = canvases(engine);
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const Widget* found = nullptr;
    auto visit = [&](GameObject& o) {
      if (o.name() != name) return;
      const Widget* w = firstLive<Widget>(o);
      if (!w)
        if (const Button* b = firstLive<Button>(o)) w = b->graphic();
      if (w) found = w;
    };
    walk((*it)->gameObject(), visit);
    if (found) {
      const SDL_FRect r = found->screenRect();
      return Vec2{r.x + r.w * 0.5f, engine.screenSize().y - (r.y + r.h * 0.5f)};
    }
  }
  return std::nullopt;
}

void UiSystem::releaseHeld() {
  if (Button* b = held_.get()) b->held_.on = false;
  held_ = nullptr;
}

void UiSystem::frameStart(Engine& engine) {
  if (!engine.input().pointerHeld()) releaseHeld();
  if (!attached_) attached_ = UiPainter::attach(engine, *this);
}

void UiSystem::sceneLoaded(Engine& engine) {
  warnedNoEventSystem_ = false;
  releaseHeld();
  if (!attached_) attached_ = UiPainter::attach(engine, *this);
}

void UiSystem::appendWidget(const Widget& w, std::vector<UiDrawCommand>& out) const {
  const GameObject& o = w.gameObject();
  const float alpha = CanvasGroup::stateOf(o).alpha;
  if (alpha <= 0.0f) return;
  const Canvas* canvas = w.canvas();
  const float scale = canvas->scaleFactor();
  Color tint{};
  if (const Button* b = firstLive<Button>(o); b && b->graphic() == &w) tint = b->tint();

  if (const auto* panel = dynamic_cast<const Panel*>(&w); panel && panel->shadowColor.a > 0.0f) {
    // A soft shadow: a few growing rounded rectangles, widest first, whose
    // alphas add up to the shadow colour's at the core.
    constexpr int kLayers = 4;
    const SDL_FRect base = panel->drawRect();
    const float dx = panel->shadowOffset.x * scale, dy = -panel->shadowOffset.y * scale;
    for (int i = kLayers; i >= 1; --i) {
      const float grow = panel->shadowSoftness * scale * static_cast<float>(i) / kLayers;
      UiDrawCommand cmd;
      cmd.kind = UiDrawCommand::Kind::RoundedRect;
      cmd.rect = {base.x + dx - grow, base.y + dy - grow, base.w + 2.0f * grow, base.h + 2.0f * grow};
      cmd.radius = panel->cornerRadius * scale + grow;
      cmd.color = panel->shadowColor;
      cmd.color.a *= alpha * tint.a / kLayers;
      cmd.source = &w;
      out.push_back(std::move(cmd));
    }
  }
  if (const auto* img = dynamic_cast<const Image*>(&w)) {
    UiDrawCommand cmd;
    cmd.color = times(img->color, tint);
    cmd.color.a *= alpha;
    if (cmd.color.a <= 0.0f) return;
    cmd.rect = img->drawRect();
    cmd.source = &w;
    if (img->sprite) {
      cmd.kind = UiDrawCommand::Kind::Image;
      cmd.sprite = img->sprite.name;
      cmd.flipX = img->mirrored();
    } else if (img->cornerRadius > 0.0f) {
      cmd.kind = UiDrawCommand::Kind::RoundedRect;
      cmd.radius = img->cornerRadius * scale;
    } else {
      cmd.kind = UiDrawCommand::Kind::Rect;
    }
    out.push_back(std::move(cmd));
  } else if (const auto* txt = dynamic_cast<const Text*>(&w)) {
    if (txt->text.empty()) return;
    UiDrawCommand cmd;
    cmd.kind = UiDrawCommand::Kind::Text;
    cmd.rect = txt->screenRect();
    cmd.text = txt->text;
    cmd.style = txt->style();
    cmd.style.color = times(cmd.style.color, tint);
    cmd.style.outline.a *= tint.a;
    cmd.color = cmd.style.color;
    cmd.source = &w;
    if (cmd.color.a > 0.0f) out.push_back(std::move(cmd));
  }
}

std::vector<UiDrawCommand> UiSystem::drawList(Engine& engine) const {
  std::vector<UiDrawCommand> out;
  for (Canvas* c : canvases(engine)) {
    auto visit = [&](GameObject& o) {
      for (const auto& comp : o.components())
        if (auto* w = dynamic_cast<Widget*>(comp.get()); w && w->isLive()) appendWidget(*w, out);
    };
    walk(c->gameObject(), visit);
  }
  return out;
}

std::vector<UiDrawCommand> UiSystem::effectsDrawList(Engine& engine) const {
  auto effects = engine.scene().liveComponents<ParticleEffect>();
  std::stable_sort(effects.begin(), effects.end(),
                   [](const ParticleEffect* a, const ParticleEffect* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<UiDrawCommand> out;
  for (const ParticleEffect* e : effects) e->appendDrawCommands(out);
  return out;
}

}  // namespace zibbly
