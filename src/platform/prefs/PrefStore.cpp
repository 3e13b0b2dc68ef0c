/*
 * Collects changes for a later commit and turns values into text. Each PrefWrites call appends one
 * change and returns the same object, so calls can be chained. Nothing reaches a store until the
 * list is passed to commit.
 */
#include "platform/prefs/PrefStore.hpp"

#include <array>
#include <charconv>

namespace zibbly {

PrefStore::~PrefStore() = default;

PrefWrites& PrefWrites::setInt(const std::string& key, std::int32_t v) {
  return add({PrefEntry{key, PrefType::Int, v, 0, {}}});
}

PrefWrites& PrefWrites::setFloat(const std::string& key, float v) {
  return add({PrefEntry{key, PrefType::Float, 0, v, {}}});
}

PrefWrites& PrefWrites::setString(const std::string& key, const std::string& v) {
  return add({PrefEntry{key, PrefType::String, 0, 0, v}});
}

// The type and zeros are only fillers: with erase set, the key alone counts.
PrefWrites& PrefWrites::remove(const std::string& key) { return add({PrefEntry{key, PrefType::Int, 0, 0, {}}, true}); }

PrefWrites& PrefWrites::add(const PrefChange& change) {
  changes_.push_back(change);
  return *this;
}

std::string excerpt(const std::string& text) {
  constexpr std::size_t kShown = 40;
  return text.size() > kShown ? text.substr(0, kShown) + "..." : text;
}

std::string PrefEntry::text() const {
  switch (type) {
    case PrefType::Int: return std::to_string(i);
    case PrefType::Float: {
      // to_chars gives the shortest text that reads back as the same
      // float, where to_string would round to six decimals.
      std::array<char, 64> buf{};
      auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), f);
      // to_chars writes no closing null, so the end pointer sets the length; 0.1f gives 0.1, not
      // 0.100000.
      return ec == std::errc{} ? std::string(buf.data(), end) : std::string{};
    }
    case PrefType::String: return s;
  }
  return {};
}

}  // namespace zibbly
