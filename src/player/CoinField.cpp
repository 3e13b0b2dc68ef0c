#include "player/CoinField.hpp"

#include "platform/engine/Engine.hpp"

namespace zibbly {

void CoinField::onStart() {
  source();
  coin->setActive(true);
  for (int i = 0; i < kFirstCount; ++i) coinss();
}

GameObject& CoinField::source() {
  if (!master) {
    GameObject& tmpl = *coin;
    GameObject& copy = scene().instantiate(tmpl, tmpl.position());
    copy.setActive(false);
    copy.setName(tmpl.name());
    master = copy;
  }
  return *master;
}

void CoinField::onUpdate() {
  const float h = player->position().y;
  if (h > ypos) {
    ypos = ypos + (h + ypos);
    plpos = h;
    coinsup();
  }
}

void CoinField::coinss() { layCoin(kFirstBottom, kFirstTop); }

void CoinField::coinsup() {
  for (int i = 0; i < kBandCount; ++i) layCoin(plpos, ypos);
}

void CoinField::manycoins() {
  for (int i = 0; i < kFirstCount; ++i) layCoin(kFirstBottom, kManyTop);
}

void CoinField::layCoin(float bottom, float top) {
  Random& rnd = engine().random();
  const float x = rnd.range(-kHalfWidth, kHalfWidth);
  const float y = rnd.range(bottom, top);
  GameObject& c = scene().instantiate(source(), Vec3{x, y, 0});
  c.setActive(true);
}

}  // namespace zibbly
