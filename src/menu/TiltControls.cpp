/*
 * Turns the stored sensitivity step and level into the calibration the input works with, and keeps
 * the settings rows matching it. A handler writes its preference first, then calls apply, which
 * rebuilds the calibration from the store, and then refreshes the rows. Each frame the tilt source
 * is compared with the one last shown, and the level row is redrawn only on a change.
 */
#include "menu/TiltControls.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/engine/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Text.hpp"
#include "shared/PrefKeys.hpp"
#include "shared/TiltSettings.hpp"

namespace zibbly {

namespace ts = tiltsettings;

namespace {

// "flat", or the angle off flat and its side, as the player holds the phone.
std::string levelWords(int milliG) {
  const float g = ts::levelOf(milliG);
  // The sideways share of gravity is the sine of the tilt, so 0.5 g reads as 30 degrees. Anything
  // under half a degree rounds to 0 and counts as flat.
  const int degrees = static_cast<int>(std::lround(std::asin(std::fabs(g)) * 180.0f / std::numbers::pi_v<float>));
  if (degrees == 0) return "Level: flat";
  char buf[48];
  // The two escaped bytes are the degree sign in UTF-8.
  std::snprintf(buf, sizeof buf, "Level: %d\xc2\xb0 %s", degrees, g > 0.0f ? "right" : "left");
  return buf;
}

}  // namespace

void TiltControls::onStart() { apply(); }

void TiltControls::onUpdate() {
  if (levelButton && static_cast<int>(engine().input().tiltSource()) != shownSource_) showLevel();
}

void TiltControls::showRows() {
  // One absent widget skips the whole refresh; the calibration does not depend on these rows.
  if (!sensitivityText || !lessButton || !moreButton || !levelButton || !levelText) return;
  const int step = ts::stepOf(engine().prefs().getInt(prefkeys::kTiltSensitivity));
  sensitivityText->setText(std::to_string(step));
  // At either end of the range the button leading past it goes dead.
  lessButton->interactable = step > 1;
  moreButton->interactable = step < ts::kSteps;
  showLevel();
}

void TiltControls::showLevel() {
  const TiltSource source = engine().input().tiltSource();
  // Recorded before the early return: with the level text absent, onUpdate would otherwise call
  // this again every frame.
  shownSource_ = static_cast<int>(source);
  if (!levelButton || !levelText) return;
  levelButton->interactable = source == TiltSource::Sensor;
  switch (source) {
    case TiltSource::Sensor: levelText->setText(levelWords(engine().prefs().getInt(prefkeys::kTiltLevel))); break;
    case TiltSource::Keys: levelText->setText("No motion sensor: the keys tilt"); break;
    case TiltSource::Waiting: levelText->setText("Waiting for the motion sensor"); break;
    case TiltSource::Missing: levelText->setText("No motion sensor: touch steers"); break;
  }
}

void TiltControls::apply() {
  const PrefStore& prefs = engine().prefs();
  TiltCalibration c;
  // Both values are read afresh, so changing one keeps the other.
  c.gain = ts::gainOf(ts::stepOf(prefs.getInt(prefkeys::kTiltSensitivity)));
  c.level = ts::levelOf(prefs.getInt(prefkeys::kTiltLevel));
  engine().input().setTiltCalibration(c);
}

void TiltControls::setStep(int step) {
  // A step out of range is dropped, not clamped: at step 1, lessSensitive asks for 0 and nothing
  // is written.
  if (step < 1 || step > ts::kSteps) return;
  engine().prefs().setInt(prefkeys::kTiltSensitivity, step);
  apply();
  showRows();
}

void TiltControls::lessSensitive() { setStep(ts::stepOf(engine().prefs().getInt(prefkeys::kTiltSensitivity)) - 1); }

void TiltControls::moreSensitive() { setStep(ts::stepOf(engine().prefs().getInt(prefkeys::kTiltSensitivity)) + 1); }

void TiltControls::levelHere() {
  const Input& in = engine().input();
  if (in.tiltSource() != TiltSource::Sensor) return;
  // The sensor's tilt reaches the input with the old level taken off it.
  const float held = in.tiltCalibration().level + in.deviceAcceleration().x;
  // Adding the old level back makes repeated presses agree: level 0.10 plus a reading of 0.05
  // stores 150, and a second press in the same pose reads 0 and stores 150 again.
  const int milliG = static_cast<int>(std::lround(held * 1000.0f));
  engine().prefs().setInt(prefkeys::kTiltLevel, std::clamp(milliG, -ts::kLevelLimit, ts::kLevelLimit));
  apply();
  showLevel();
}

}  // namespace zibbly
