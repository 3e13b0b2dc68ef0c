/*
 * Turns pointer and key input into button clicks and builds the command lists that UiPainter
 * replays. Drawing, hit testing and name lookup share one walk over the sorted canvases, so the
 * widget drawn last is the one a press meets first. At the start of a frame, Hold shortcuts work
 * by moving the Input pointer, while Press shortcuts and the confirm key click buttons directly,
 * once the same raycast a pointer press uses has found them reachable. The held button, the focus
 * and the holding key carry over from one frame to the next.
 */
#include "platform/ui/UiSystem.hpp"

#include <algorithm>
#include <limits>

#include <spdlog/spdlog.h>

#include "platform/core/GameObject.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/KeyShortcut.hpp"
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
  // Returning before the children are visited hides the whole subtree of an inactive object.
  if (!obj.activeSelf()) return;
  visit(obj);
  for (const auto& ch : obj.children())
    if (GameObject* c = ch.get()) walk(*c, visit);
}

template <class T>
T* firstLive(const GameObject& obj) {
  // T may be a base class, so asking for Widget also finds a Text. The component stored first
  // wins.
  for (const auto& c : obj.components())
    if (auto* t = dynamic_cast<T*>(c.get()); t && t->isLive()) return t;
  return nullptr;
}

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The widget that stands for an object: its first live widget, or for a
// Button object without one, the button's graphic.
const Widget* widgetOf(const GameObject& o) {
  if (const Widget* w = firstLive<Widget>(o)) return w;
  if (const Button* b = firstLive<Button>(o))
    if (const Widget* g = b->graphic(); g && g->isLive()) return g;
  return nullptr;
}

// The centre of a widget in screen pixels, origin bottom-left (as Input has them).
Vec2 centreOf(Engine& engine, const Widget& w) {
  const SDL_FRect r = w.screenRect();
  // screenRect counts y down from the top, so the centre is flipped against the screen height:
  // with a height of 1000, a rect at y 100 and 50 high has its centre at 1000 - 125 = 875.
  return Vec2{r.x + r.w * 0.5f, engine.screenSize().y - (r.y + r.h * 0.5f)};
}

// The Button a press on `hit` clicks: the nearest live one at or above it
// within its canvas, if it and the groups above it are interactable.
Button* clickableAbove(const Widget& hit) {
  // The widget must have a canvas. Hits from raycast are found by walking down from one.
  const GameObject* top = &hit.canvas()->gameObject();
  for (GameObject* o = &hit.gameObject(); o; o = o->parent()) {
    // The nearest live Button decides alone: if it may not be clicked the result is nullptr, and
    // no button further up is tried.
    if (Button* b = firstLive<Button>(*o))
      return b->interactable && CanvasGroup::stateOf(*o).interactable ? b : nullptr;
    // Tested after the button check, so a Button on the canvas object itself still counts.
    if (o == top) break;
  }
  return nullptr;
}

// Taking the member function as a parameter lets one scan serve both keyDown and keyHeld.
bool anyKey(const Input& in, bool (Input::*is)(Key) const) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(Key::Count); ++i)
    if ((in.*is)(static_cast<Key>(i))) return true;
  return false;
}

// Exact equality without a tolerance, so even the smallest movement of a held widget is passed on
// to the pointer.
bool sameBits(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }

}  // namespace

std::vector<Canvas*> UiSystem::canvases(Engine& engine) {
  std::vector<Canvas*> out;
  // A nested canvas is left out because the walk from its root already visits it; listing it as
  // well would draw its widgets twice.
  for (Canvas* c : engine.scene().liveComponents<Canvas>())
    if (Canvas::rootOf(c->gameObject()) == c) out.push_back(c);
  // The stable sort keeps canvases of equal sortingOrder in the order the scene lists them.
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

Widget* UiSystem::raycast(Engine& engine, Vec2 screen) const {
  const auto list = canvases(engine);
  // Goes against the drawing order, so a lower canvas is tried only when those above it have no
  // hit.
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    Widget* hit = nullptr;
    auto visit = [&](GameObject& o) {
      for (const auto& c : o.components()) {
        auto* w = dynamic_cast<Widget*>(c.get());
        if (!w || !w->isLive() || !w->raycastTarget || !w->containsScreenPoint(screen)) continue;
        // A later hit replaces an earlier one, so the last widget drawn wins. A widget whose
        // groups do not block raycasts leaves the earlier hit in place.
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
  if (Button* b = clickableAbove(*hit)) {
    // The previous button lets go before the new one is marked, and the click comes last, so
    // whatever it triggers already finds this button held.
    releaseHeld();
    b->held_.on = true;
    held_ = Ref<Button>(b);
    b->click();
  }
  return true;
}

// Hiding the focus may clear only the flag, so focused_ can still name a button. Reading it
// through here keeps a hidden focus from being clicked or drawn.
Button* UiSystem::focused() const { return focusShown_ ? focused_.get() : nullptr; }

Button* UiSystem::buttonAt(Engine& engine, Vec2 screen) const {
  const Widget* hit = raycast(engine, screen);
  return hit ? clickableAbove(*hit) : nullptr;
}

// A live button still fails here when another raycast target covers the centre of its graphic, or
// when a group makes it not interactable.
bool UiSystem::reachable(Engine& engine, const Button& button) const {
  const Widget* g = button.graphic();
  if (!button.isLive() || !g || !g->isLive()) return false;
  return buttonAt(engine, centreOf(engine, *g)) == &button;
}

std::optional<Vec2> UiSystem::locate(Engine& engine, const std::string& name) {
  const auto list = canvases(engine);
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const Widget* found = nullptr;
    auto visit = [&](GameObject& o) {
      if (o.name() != name) return;
      // A later match replaces an earlier one, so of several objects with the same name the one
      // drawn last is found. A match without a live widget changes nothing.
      if (const Widget* w = widgetOf(o)) found = w;
    };
    walk((*it)->gameObject(), visit);
    if (found) return centreOf(engine, *found);
  }
  return std::nullopt;
}

void UiSystem::releaseHeld() {
  if (Button* b = held_.get()) b->held_.on = false;
  held_ = nullptr;
}

void UiSystem::frameStart(Engine& engine) {
  Input& in = engine.input();
  // Presses the backends fed this frame: a finger or mouse is in use.
  const bool pointerPressed = !in.pointerPresses().empty();
  // The flag is taken before holdForKeys makes its own pointerDown call, so it tells only of
  // presses already there when the frame starts.
  if (pointerPressed) focusShown_ = false;
  // Checked again each frame, so a button that has been covered or disabled loses the focus before
  // a key can act on it.
  if (focusShown_ && !(focused_ && reachable(engine, *focused_))) focusShown_ = false;
  const bool anyDown = anyKey(in, &Input::keyDown);
  // holding_ belongs in this test: when the last key is let go, no key may be down or held, yet
  // holdForKeys must still run to lift the pointer.
  if (holding_ || anyDown || anyKey(in, &Input::keyHeld)) {
    const auto shortcuts = engine.scene().liveComponents<KeyShortcut>();
    holdForKeys(engine, shortcuts, pointerPressed);
    // Key presses reach the interface only as pointer presses would.
    if (anyDown && !engine.scene().liveComponents<EventSystem>().empty()) pressForKeys(engine, shortcuts);
  }
  // Comes after holdForKeys, which may just have lifted the pointer, so the button lets go in the
  // same frame.
  if (!in.pointerHeld()) releaseHeld();
  // Tried again each frame while there is no Renderer; the flag keeps the layers from being
  // registered twice.
  if (!attached_) attached_ = UiPainter::attach(engine, *this);
}

void UiSystem::holdForKeys(Engine& engine, const std::vector<KeyShortcut*>& shortcuts, bool pointerPressed) {
  Input& in = engine.input();
  // When several Hold shortcuts use the key, the last one in the list that has a live widget
  // supplies the target.
  auto holderOf = [&](Key k) -> const Widget* {
    const Widget* found = nullptr;
    for (const KeyShortcut* s : shortcuts)
      if (s->action == KeyShortcut::Action::Hold && s->uses(k))
        if (const Widget* w = widgetOf(s->gameObject())) found = w;
    return found;
  };
  // The key pressed last holds; when it is let go, another held one takes over.
  for (std::size_t i = 0; i < static_cast<std::size_t>(Key::Count); ++i) {
    const auto k = static_cast<Key>(i);
    // Also testing keyHeld keeps a key pressed and let go within one frame from starting a hold.
    // Of several keys pressed in the same frame, the last in Key order wins.
    if (in.keyDown(k) && in.keyHeld(k) && holderOf(k)) holdKey_ = k;
  }
  if (holdKey_ && !(in.keyHeld(*holdKey_) && holderOf(*holdKey_))) {
    holdKey_.reset();
    // The replacement is the first held key in Key order, whichever was pressed earlier.
    for (std::size_t i = 0; i < static_cast<std::size_t>(Key::Count) && !holdKey_; ++i)
      if (in.keyHeld(static_cast<Key>(i)) && holderOf(static_cast<Key>(i))) holdKey_ = static_cast<Key>(i);
  }
  const Widget* target = holdKey_ ? holderOf(*holdKey_) : nullptr;
  // A finger or mouse took the pointer, or something let go of it: not ours any more.
  if (holding_ && (!in.pointerHeld() || pointerPressed)) holding_ = false;
  // With a target, a pointer already held by a key follows the widget, and a free pointer is
  // pressed onto it. While a finger or mouse has the pointer nothing happens, and a key still held
  // takes over in a later frame once the pointer is free.
  if (target) {
    const Vec2 at = centreOf(engine, *target);
    if (holding_) {
      if (!sameBits(in.pointerScreen(), at)) in.setPointer(at);
    } else if (!in.pointerHeld()) {
      in.pointerDown(at);
      holding_ = true;
    }
  } else if (holding_) {
    // No target is left to give a position, so the pointer is lifted where it last was.
    in.pointerUp(in.pointerScreen());
    holding_ = false;
  }
}

void UiSystem::pressForKeys(Engine& engine, const std::vector<KeyShortcut*>& shortcuts) {
  const Input& in = engine.input();
  // Directions have y pointing up, to match centreOf.
  const std::pair<Key, Vec2> moves[] = {
      {navigation.up, {0.0f, 1.0f}},
      {navigation.down, {0.0f, -1.0f}},
      {navigation.left, {-1.0f, 0.0f}},
      {navigation.right, {1.0f, 0.0f}},
  };
  // Moves come before confirm, so when both keys go down in one frame the confirm key clicks the
  // newly focused button.
  for (const auto& [k, direction] : moves)
    if (in.keyDown(k)) moveFocus(engine, direction, shortcuts);
  if (in.keyDown(navigation.confirm))
    if (Button* f = focused()) {
      // Returning here keeps the same key press from also clicking a button that has the confirm
      // key as its shortcut.
      f->click();
      return;
    }
  // The buttons whose keys went down and that a press could click now.
  std::vector<const GameObject*> answering;
  for (const KeyShortcut* s : shortcuts) {
    if (s->action != KeyShortcut::Action::Press) continue;
    if (std::none_of(s->keys.begin(), s->keys.end(), [&](Key k) { return in.keyDown(k); })) continue;
    // The Button has to be on the shortcut's own object. The object is stored, not the button,
    // because the walk below compares objects.
    if (const Button* b = firstLive<Button>(s->gameObject()); b && reachable(engine, *b))
      answering.push_back(&s->gameObject());
  }
  if (answering.empty()) return;
  // Only the one drawn on top clicks.
  const GameObject* top = answering.front();
  // A single candidate needs no walk. Otherwise each match further on in drawing order replaces
  // the one before.
  if (answering.size() > 1)
    for (Canvas* c : canvases(engine)) {
      auto visit = [&](GameObject& o) {
        if (std::find(answering.begin(), answering.end(), &o) != answering.end()) top = &o;
      };
      walk(c->gameObject(), visit);
    }
  // Not null, since an object joins the list only after its live Button was found.
  firstLive<Button>(*top)->click();
}

void UiSystem::moveFocus(Engine& engine, Vec2 direction, const std::vector<KeyShortcut*>& shortcuts) {
  std::vector<Button*> reach;
  for (Button* b : engine.scene().liveComponents<Button>())
    if (reachable(engine, *b)) reach.push_back(b);
  // The graphic can be dereferenced because this is used only on buttons that passed reachable,
  // which requires a live one.
  auto centre = [&](const Button& b) { return centreOf(engine, *b.graphic()); };
  Button* current = focused();
  // A direction key that finds no usable focus only shows one and returns, whichever way it
  // points; the next press moves it.
  if (!current || std::find(reach.begin(), reach.end(), current) == reach.end()) {
    // Show the focus: on the main choice, else on the button nearest the middle.
    Button* start = nullptr;
    for (const KeyShortcut* s : shortcuts)
      if (s->action == KeyShortcut::Action::Press && s->uses(navigation.confirm))
        if (Button* b = firstLive<Button>(s->gameObject());
            b && std::find(reach.begin(), reach.end(), b) != reach.end())
          start = b;
    current = start;
    if (!current) {
      const Vec2 middle = engine.screenSize() * 0.5f;
      float nearest = std::numeric_limits<float>::infinity();
      for (Button* b : reach)
        if (const float d = (centre(*b) - middle).length(); d < nearest) {
          nearest = d;
          current = b;
        }
    }
    // With no reachable button the focus ends up empty and hidden.
    focused_ = current ? Ref<Button>(current) : Ref<Button>();
    focusShown_ = current != nullptr;
    return;
  }
  // The nearest button that way, straight ahead counting for more than aside.
  const Vec2 from = centre(*current);
  Button* best = nullptr;
  float bestScore = std::numeric_limits<float>::infinity();
  for (Button* b : reach) {
    if (b == current) continue;
    const Vec2 d = centre(*b) - from;
    const float along = d.x * direction.x + d.y * direction.y;
    if (along < 1.0f) continue;  // not that way
    // The sideways distance counts double. Going right, a button at (100, 0) from the current one
    // scores 100, while one at (60, 30) scores 60 + 2 * 30 = 120, so the first wins although it is
    // farther away.
    const float score = along + 2.0f * std::abs(d.x * direction.y - d.y * direction.x);
    if (score < bestScore) {
      best = b;
      bestScore = score;
    }
  }
  // With no button that way the focus stays where it is; it does not wrap round.
  if (best) focused_ = Ref<Button>(best);
}

void UiSystem::sceneLoaded(Engine& engine) {
  warnedNoEventSystem_ = false;
  releaseHeld();
  focusShown_ = false;
  focused_ = nullptr;
  if (!attached_) attached_ = UiPainter::attach(engine, *this);
}

void UiSystem::appendWidget(const Widget& w, std::vector<UiDrawCommand>& out) const {
  const GameObject& o = w.gameObject();
  const float alpha = CanvasGroup::stateOf(o).alpha;
  if (alpha <= 0.0f) return;
  const Canvas* canvas = w.canvas();
  const float scale = canvas->scaleFactor();
  Color tint{};
  // Only a widget that is the graphic of the Button on its own object takes the tint; a label on a
  // child object without a Button keeps the default colour.
  if (const Button* b = firstLive<Button>(o); b && b->graphic() == &w) tint = b->tint();

  if (const auto* panel = dynamic_cast<const Panel*>(&w); panel && panel->shadowColor.a > 0.0f) {
    // A soft shadow: a few growing rounded rectangles, widest first, whose
    // alphas add up to the shadow colour's at the core.
    constexpr int kLayers = 4;
    const SDL_FRect base = panel->drawRect();
    // The offset has y pointing up and the rect has y pointing down, hence the minus: an offset of
    // -4 at scale 2 gives dy = 8, a shadow below the panel.
    const float dx = panel->shadowOffset.x * scale, dy = -panel->shadowOffset.y * scale;
    for (int i = kLayers; i >= 1; --i) {
      // With a softness of 8 at scale 1 the layers grow by 8, 6, 4 and 2 pixels on each side.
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
  // The shadow is already in the list, so what the widget adds from here on is drawn over it.
  if (const auto* img = dynamic_cast<const Image*>(&w)) {
    UiDrawCommand cmd;
    cmd.color = times(img->color, tint);
    cmd.color.a *= alpha;
    if (cmd.color.a <= 0.0f) return;
    cmd.rect = img->drawRect();
    cmd.source = &w;
    // A sprite takes precedence over a corner radius, which is then not used.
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
    // style() has already applied the group alpha, so only the tint is multiplied in. Applying the
    // alpha again would fade the text twice, drawing 0.5 as 0.25.
    cmd.style.color = times(cmd.style.color, tint);
    cmd.style.outline.a *= tint.a;
    cmd.color = cmd.style.color;
    cmd.source = &w;
    if (cmd.color.a > 0.0f) out.push_back(std::move(cmd));
  }
}

void UiSystem::appendFocusRing(const Widget& graphic, std::vector<UiDrawCommand>& out) const {
  const auto* img = dynamic_cast<const Image*>(&graphic);
  const SDL_FRect r = img ? img->drawRect() : graphic.screenRect();
  const float side = std::min(r.w, r.h);
  if (side <= 0.0f) return;
  // A dark edge round a bright band, drawn just under the button: it reads
  // on the light cards and on the sky alike.
  const float band = std::max(3.0f, side * 0.06f);
  // The larger dark shape goes first and the bright one covers all but its rim. For a shorter side
  // of 100 the band is 6 and the edge adds 2.5, so they grow by 8.5 and 6; for 40 the minimums of
  // 3 and 2 apply, giving 5 and 3.
  for (const auto& [grow, color] :
       {std::pair{band + std::max(2.0f, side * 0.025f), focusRingEdge}, std::pair{band, focusRing}}) {
    UiDrawCommand cmd;
    cmd.kind = UiDrawCommand::Kind::RoundedRect;
    cmd.rect = {r.x - grow, r.y - grow, r.w + 2.0f * grow, r.h + 2.0f * grow};
    // Half the shorter side rounds the ends fully, and adding grow keeps the two outlines
    // parallel.
    cmd.radius = side * 0.5f + grow;
    cmd.color = color;
    cmd.source = &graphic;
    out.push_back(std::move(cmd));
  }
}

std::vector<UiDrawCommand> UiSystem::drawList(Engine& engine) const {
  std::vector<UiDrawCommand> out;
  const Button* f = focused();
  const Widget* ringed = f && f->isLive() ? f->graphic() : nullptr;
  for (Canvas* c : canvases(engine)) {
    auto visit = [&](GameObject& o) {
      for (const auto& comp : o.components())
        if (auto* w = dynamic_cast<Widget*>(comp.get()); w && w->isLive()) {
          // Adding the ring during the walk gives it the button's place in the order: it covers
          // what was drawn before, and later widgets can cover it.
          if (w == ringed) appendFocusRing(*w, out);
          appendWidget(*w, out);
        }
    };
    walk(c->gameObject(), visit);
  }
  return out;
}

std::vector<UiDrawCommand> UiSystem::effectsDrawList(Engine& engine) const {
  auto effects = engine.scene().liveComponents<ParticleEffect>();
  // Effects of equal sortingOrder keep the order the scene lists them in.
  std::stable_sort(effects.begin(), effects.end(),
                   [](const ParticleEffect* a, const ParticleEffect* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<UiDrawCommand> out;
  for (const ParticleEffect* e : effects) e->appendDrawCommands(out);
  return out;
}

}  // namespace zibbly
