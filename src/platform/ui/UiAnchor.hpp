#pragma once
#include "platform/core/Component.hpp"

namespace zibbly {

/// Keeps a part of the interface at an edge of the screen. A canvas fits its
/// reference area inside the interface area; on a screen taller than that
/// shape (a phone longer than 9:16) the widgets at and under an anchor's
/// object move up to the area's top edge, or down to its bottom edge, by the
/// height the area has to spare, instead of staying where the reference
/// area would put them. Widgets under no anchor keep to the centre. The
/// nearest anchor at or above a widget counts.
class UiAnchor : public Behaviour<UiAnchor> {
 public:
  ZIBBLY_COMPONENT(UiAnchor)
  /// Pure data for the interface: no repeating hooks.
  unsigned repeatingHooks() const override { return 0; }

  enum class Edge { Top, Bottom };
  Edge edge = Edge::Top;

  /// The anchor at or above `obj` within its canvas (the first found going
  /// up), or nullptr.
  static const UiAnchor* of(const GameObject& obj);
};

}  // namespace zibbly
