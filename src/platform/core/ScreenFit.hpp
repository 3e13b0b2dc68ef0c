#pragma once

namespace zibbly {

/// The shape of the game's world: 9 wide to 16 high. A screen of exactly that
/// shape shows the world as authored; a taller one shows more height (never
/// more width), up to kTallestGameH; a shorter or wider one shows the 9:16
/// box, with a backdrop beside it.
inline constexpr int kGameAspectW = 9, kGameAspectH = 16;
/// The tallest the world is shown: 9 wide to 18 high. The weather falls from
/// 9 units above the view's centre, and what drops a unit below the floor
/// line goes back to its pool there: a taller view would show both happen.
inline constexpr int kTallestGameH = 18;

/// What the system draws over at the top and bottom of a screen (a phone's
/// notch or camera, its home bar), in pixels.
struct SafeInsets {
  float top = 0.0f, bottom = 0.0f;
  bool operator==(const SafeInsets&) const = default;
};

/// A rectangle of whole pixels, origin at the top-left.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PixelRect&) const = default;
};

/// Where the game stands in a `width` x `height` target (a window's pixels, a
/// page's canvas, a picture): its whole height, and its whole width unless the
/// part above the bottom strip would be wider than 9:16, in which case the
/// narrowest centred column whose part above the strip is at least 9:16.
/// The strip is `stripPerWidth` times the column's width (a banner that
/// spans it) plus `bottomInset` pixels (a phone's home bar, under the banner).
/// Empty for an empty target.
PixelRect fitViewport(int width, int height, float stripPerWidth = 0.0f, float bottomInset = 0.0f);

}  // namespace zibbly
