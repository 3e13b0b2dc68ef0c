#pragma once
#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"

namespace zibbly {

/// Lays the coin field: ten coins at the bottom of the course when the scene
/// starts, then, each frame the character is above the top of the field, a
/// band of 120 coins above it, twice the field's height plus the
/// character's. Coins are plain clones of `coinTemplate`; only a pickup removes one.
class CoinField : public Behaviour<CoinField> {
 public:
  ZIBBLY_COMPONENT(CoinField)

  /// Coins lie at |x| <= kHalfWidth, inside the view's half-width of 4.5.
  static constexpr float kHalfWidth = 4.1f;
  /// The first band: 10 coins from kFirstBottom to the first top of the field.
  static constexpr float kFirstBottom = 1.7f;
  static constexpr float kFirstTop = 19.6f;
  static constexpr int kFirstCount = 10;
  /// Coins in every later band.
  static constexpr int kBandCount = 120;
  /// The highest coin layScatteredCoins() lays.
  static constexpr float kManyTop = 2000.0f;

  /// The top of the field laid so far.
  float fieldTop = kFirstTop;
  /// The character's height at the last refill: the bottom of the newest band.
  float bandBottom = 0;
  /// The coin template (tag "coin"); activated when the field is first laid.
  Ref<GameObject> coinTemplate;
  /// The character, whose height is watched.
  Ref<GameObject> player;

  /// Lays one coin in the first band.
  void layFirstBandCoin();
  /// Lays kBandCount coins between bandBottom and fieldTop.
  void layBand();
  /// Lays 10 coins anywhere from kFirstBottom to kManyTop.
  void layScatteredCoins();

  void onStart() override;
  void onUpdate() override;

 private:
  void layCoin(float bottom, float top);
  GameObject& source();

  // The field is cloned from this inactive copy of the template, made at
  // start: the template itself is live on the course and can be picked up
  // (and so destroyed) like any coin, which must not end the field.
  Ref<GameObject> master;
};

}  // namespace zibbly
