#include "menu/SaveNotice.hpp"

#include <algorithm>

#include "platform/engine/Engine.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/ui/Panel.hpp"
#include "platform/ui/Text.hpp"

namespace zibbly {

namespace {

// Beyond this many keys the notice says how many more: it has four lines.
constexpr std::size_t kKeysNamed = 4;
// Canvas units per line of the notice's text, and the plate's margin.
constexpr float kLineHeight = 46.0f;
constexpr float kPlateMargin = 18.0f;

std::string listed(const std::vector<std::string>& keys) {
  std::string out;
  for (std::size_t i = 0; i < keys.size() && i < kKeysNamed; ++i) out += (i ? ", " : "") + keys[i];
  if (keys.size() > kKeysNamed) out += " and " + std::to_string(keys.size() - kKeysNamed) + " more";
  return out;
}

}  // namespace

std::string SaveNotice::textFor(const PrefStore& prefs) {
  // Lines are kept to about 36 characters, which the plate holds at its
  // size, so each '\n' is one line of its height.
  std::vector<std::string> parts;
  if (prefs.readOnly()) {
    const std::vector<std::string> keys = prefs.unsavedKeys();
    parts.push_back(keys.empty() ? "Progress cannot be saved:\nit will be lost on quitting"
                                 : "Not saved yet: " + listed(keys) + "\n(lost on quitting unless written)");
  }
  if (const auto repair = prefs.repairedAtOpen()) {
    const std::string name = repair->keptAs.filename().string();
    parts.push_back(repair->valuesCarried
                        ? "Your save was unusable. It went to\n" + name + "\nwith its values in a fresh one."
                        : "Your save was damaged. It went to\n" + name + "\nand a fresh one was started.");
  }
  const std::vector<SetAsidePref> aside = prefs.setAside();
  if (!aside.empty()) {
    std::vector<std::string> keys;
    for (const SetAsidePref& a : aside) keys.push_back(a.key);
    parts.push_back("Saved " + listed(keys) + " could not be read:\n" +
                    (aside.size() == 1 ? "it is kept as " + aside[0].keptAs : std::string("kept as zb.aside.*")) +
                    "\nand counted anew.");
  }
  std::string text;
  for (const std::string& p : parts) text += (text.empty() ? "" : "\n") + p;
  return text;
}

void SaveNotice::onUpdate() {
  std::string text = textFor(engine().prefs());
  if (notice->activeSelf() != !text.empty()) notice->setActive(!text.empty());
  if (text == shown_) return;
  shown_ = std::move(text);
  message->setText(shown_);
  // Grown downward from its top edge, toward the bottom of the screen.
  const float lines = static_cast<float>(std::count(shown_.begin(), shown_.end(), '\n') + 1);
  const float top = plate->gameObject().localPosition().y + plate->size.y / 2;
  plate->size.y = lines * kLineHeight + kPlateMargin;
  message->size.y = plate->size.y;
  const float centre = top - plate->size.y / 2;
  for (GameObject* o : {&plate->gameObject(), &message->gameObject()}) {
    Vec3 p = o->localPosition();
    p.y = centre;
    o->setLocalPosition(p);
  }
}

}  // namespace zibbly
