/*
 * Clones coins at random places, first in a starting band and then in a new band whenever the
 * player climbs past ypos. All clones come from one inactive copy held in master.
 */
#include "player/coins.hpp"

#include "platform/core/Engine.hpp"

namespace zibbly {

void coins::onStart() {
  source();
  coin->setActive(true);
  for (int i = 0; i < kFirstCount; ++i) coinss();
}

GameObject& coins::source() {
  // Built on first use from coin, so that must still exist then; onStart calls this before
  // anything else.
  if (!master) {
    GameObject& tmpl = *coin;
    GameObject& copy = scene().instantiate(tmpl, tmpl.position());
    copy.setActive(false);
    copy.setName(tmpl.name());
    master = copy;
  }
  return *master;
}

void coins::onUpdate() {
  const float h = player->position().y;
  if (h > ypos) {
    // Doubles the old top and adds the height: 20 passed at 21 becomes 61, and coinsup() fills 21
    // to 61.
    ypos = ypos + (h + ypos);
    plpos = h;
    coinsup();
  }
}

void coins::coinss() { layCoin(kFirstBottom, kFirstTop); }

void coins::coinsup() {
  for (int i = 0; i < kBandCount; ++i) layCoin(plpos, ypos);
}

void coins::manycoins() {
  for (int i = 0; i < kFirstCount; ++i) layCoin(kFirstBottom, kManyTop);
}

void coins::layCoin(float bottom, float top) {
  Random& rnd = engine().random();
  const float x = rnd.range(-kHalfWidth, kHalfWidth);
  const float y = rnd.range(bottom, top);
  GameObject& c = scene().instantiate(source(), Vec3{x, y, 0});
  c.setActive(true);
}

}  // namespace zibbly
