#include "platform/prefs/BrowserPrefStore.hpp"

#include <spdlog/logger.h>

#include <charconv>
#include <cstdlib>

namespace zibbly {

StringStorage::~StringStorage() = default;

namespace {

// A key no preference uses: written and removed once at open to learn
// whether the storage takes writes at all.
constexpr const char* kProbeKey = "\x01probe";

/// Why an item's text is no value the store reads, as the `prefs` command
/// and the game's key guard tell it.
std::string whyUnreadable(const std::string& text) {
  if (text.size() > 2 && text.compare(0, 2, "i:") == 0) {
    const std::size_t digits = text[2] == '-' ? 3 : 2;
    if (text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos)
      return "holds " + text.substr(2) + ", beyond 32 bits";
  }
  return "holds \"" + excerpt(text) + "\", which is no value this version reads";
}

}  // namespace

BrowserPrefStore::BrowserPrefStore(std::unique_ptr<StringStorage> storage, const std::string& name,
                                   std::shared_ptr<spdlog::logger> log, std::function<void()> onNotLasting,
                                   Access access)
    : storage_(std::move(storage)),
      prefix_("zibbly:" + name + ":"),
      log_(std::move(log)),
      onNotLasting_(std::move(onNotLasting)),
      writes_(access == Access::ReadWrite) {
  const auto items = storage_->items(prefix_);
  if (!items) {
    refused("read");
    return;
  }
  MemoryPrefStore values;
  std::vector<UnreadablePref> unreadable;
  for (const auto& [key, text] : *items) {
    if (key == kProbeKey) continue;
    if (auto entry = decode(key, text))
      values.put(std::move(*entry));
    else
      unreadable.push_back({key, whyUnreadable(text)});
  }
  load(std::move(values), std::move(unreadable));
  if (!writes_) {
    lasting_ = false;  // the caller says why
    return;
  }
  if (!storage_->set(prefix_ + kProbeKey, "") || !storage_->remove(prefix_ + kProbeKey)) refused("written");
}

void BrowserPrefStore::refused(const char* what) {
  if (!lasting_) return;
  lasting_ = false;
  if (log_) log_->error("the browser's storage cannot be {}: progress is kept only until the page closes", what);
  if (onNotLasting_) onNotLasting_();
}

bool BrowserPrefStore::storeEntry(const PrefEntry& entry) { return storage_->set(prefix_ + entry.key, encode(entry)); }

bool BrowserPrefStore::eraseEntry(const std::string& key) { return storage_->remove(prefix_ + key); }

bool BrowserPrefStore::eraseEverything() {
  // Items the cache skipped as unreadable go too: reset means empty.
  std::vector<std::string> keys;
  if (auto items = storage_->items(prefix_))
    for (const auto& item : *items) keys.push_back(item.first);
  for (const PrefEntry& e : entries()) keys.push_back(e.key);
  bool all = true;
  for (const std::string& key : keys) all = storage_->remove(prefix_ + key) && all;
  return all;
}

std::string BrowserPrefStore::encode(const PrefEntry& entry) {
  switch (entry.type) {
    case PrefType::Int: return "i:" + entry.text();
    case PrefType::Float: return "f:" + entry.text();
    case PrefType::String: return "s:" + entry.s;
  }
  return {};
}

std::optional<PrefEntry> BrowserPrefStore::decode(const std::string& key, const std::string& text) {
  if (text.size() < 2 || text[1] != ':') return std::nullopt;
  const char* begin = text.data() + 2;
  const char* end = text.data() + text.size();
  PrefEntry entry{key, PrefType::Int, 0, 0, {}};
  switch (text[0]) {
    case 'i': {
      auto [p, ec] = std::from_chars(begin, end, entry.i);
      if (ec != std::errc{} || p != end) return std::nullopt;
      return entry;
    }
    case 'f': {
      // strtof: not every standard library has from_chars for floats.
      const std::string digits(begin, end);
      char* stop = nullptr;
      entry.type = PrefType::Float;
      entry.f = std::strtof(digits.c_str(), &stop);
      if (digits.empty() || stop != digits.c_str() + digits.size()) return std::nullopt;
      return entry;
    }
    case 's':
      entry.type = PrefType::String;
      entry.s.assign(begin, end);
      return entry;
    default: return std::nullopt;
  }
}

}  // namespace zibbly
