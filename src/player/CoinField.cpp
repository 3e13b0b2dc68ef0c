/*
 * Scatters coins at random by cloning one inactive master, first in a starting band and then in a
 * taller band each time the player rises above the field.
 */
#include "player/CoinField.hpp"

#include "platform/engine/Engine.hpp"

namespace zibbly {

void CoinField::onStart() {
  source();
  coinTemplate->setActive(true);
  for (int i = 0; i < kFirstCount; ++i) layFirstBandCoin();
}

GameObject& CoinField::source() {
  if (!master) {
    GameObject& tmpl = *coinTemplate;
    GameObject& copy = scene().instantiate(tmpl, tmpl.position());
    copy.setActive(false);
    copy.setName(tmpl.name());
    master = copy;
  }
  return *master;
}

void CoinField::onUpdate() {
  const float h = player->position().y;
  if (h > fieldTop) {
    // The new top is twice the old one plus h: with h = 20, 19.6 becomes 59.2, and the band fills
    // 20 to 59.2.
    fieldTop = fieldTop + (h + fieldTop);
    bandBottom = h;
    layBand();
  }
}

void CoinField::layFirstBandCoin() { layCoin(kFirstBottom, kFirstTop); }

void CoinField::layBand() {
  for (int i = 0; i < kBandCount; ++i) layCoin(bandBottom, fieldTop);
}

void CoinField::layScatteredCoins() {
  for (int i = 0; i < kFirstCount; ++i) layCoin(kFirstBottom, kManyTop);
}

void CoinField::layCoin(float bottom, float top) {
  Random& rnd = engine().random();
  const float x = rnd.range(-kHalfWidth, kHalfWidth);
  const float y = rnd.range(bottom, top);
  GameObject& c = scene().instantiate(source(), Vec3{x, y, 0});
  // The master is kept inactive, so its clone is switched on here.
  c.setActive(true);
}

}  // namespace zibbly
