#pragma once
#include <optional>
#include <string>

#include "platform/core/Vec.hpp"

namespace zibbly {

class Engine;
class GameObject;

/// A subsystem plugged into the engine loop (physics, audio, rendering,
/// interface, tweens). Each hook is called at its place in the frame; see
/// Engine::runFrame for the order. Systems run in the order they were added,
/// except for presses, which follow pressPriority().
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual const char* systemName() const = 0;

  /// Right after the clock has advanced, before the first start batch.
  virtual void frameStart(Engine&) {}
  /// One physics step of `h` seconds (the fixed step): integrate, then test overlaps.
  virtual void fixedStep(Engine&, float /*h*/) {}
  /// After the step: deliver the contacts it found to the behaviours.
  virtual void deliverContacts(Engine&) {}
  /// Where a system stands in the order a pointer press is offered: lowest
  /// first, and the first system that claims the press keeps it; systems of
  /// equal priority are asked in the order they were added. Whatever covers
  /// the screen comes first: a shown ad over the interface, the interface
  /// over the world. Only when no system claims it is the press offered to
  /// world objects, through pick() in the same order.
  enum PressPriority : int {
    kPressOverlay = 0,      // full-screen overlays (a shown ad)
    kPressInterface = 100,  // the interface's widgets
    kPressWorld = 200,      // everything else (physics picks world objects)
  };
  virtual int pressPriority() const { return kPressWorld; }
  /// A pointer press at a screen point (pixels, origin bottom-left); return
  /// true to consume it (the interface does, for a clickable widget).
  virtual bool claimPress(Engine&, Vec2 /*screen*/) { return false; }
  /// The front-most object with a collider under a world point, or nullptr.
  virtual GameObject* pick(Engine&, Vec2 /*world*/) { return nullptr; }
  /// The screen point (pixels, origin bottom-left) at the centre of the
  /// object or widget with this scene name, if this system draws it.
  virtual std::optional<Vec2> locate(Engine&, const std::string& /*name*/) { return std::nullopt; }
  /// In the routine batch (tweens advance here).
  virtual void routineBatch(Engine&) {}
  /// Draw the scene (before the overlay batch).
  virtual void render(Engine&) {}
  /// Draw what the overlay batch recorded, then present.
  virtual void renderOverlay(Engine&) {}
  /// After the frame, before a scene switch.
  virtual void frameEnd(Engine&) {}
  /// Before the objects of the old scene are torn down / after the new one is built.
  virtual void sceneUnloading(Engine&) {}
  virtual void sceneLoaded(Engine&) {}
  /// At quit, after the quit hooks and before the objects are torn down.
  virtual void shutdown(Engine&) {}
  /// The application went to the background (true) or came back (false),
  /// after the components' hooks (Engine::setApplicationPaused).
  virtual void applicationPaused(Engine&, bool /*paused*/) {}
};

}  // namespace zibbly
