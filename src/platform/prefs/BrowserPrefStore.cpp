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
}  // namespace

BrowserPrefStore::BrowserPrefStore(std::unique_ptr<StringStorage> storage, const std::string& name,
                                   std::shared_ptr<spdlog::logger> log, std::function<void()> onNotLasting)
    : storage_(std::move(storage)),
      prefix_("zibbly:" + name + ":"),
      log_(std::move(log)),
      onNotLasting_(std::move(onNotLasting)) {
  const auto items = storage_->items(prefix_);
  if (!items) {
    refused("read");
    return;
  }
  for (const auto& [key, text] : *items) {
    if (key == kProbeKey) continue;
    if (auto entry = decode(key, text))
      cache_.put(std::move(*entry));
    else if (log_)
      log_->warn("preference {} holds no value the game reads; left as it is", key);
  }
  if (!storage_->set(prefix_ + kProbeKey, "") || !storage_->remove(prefix_ + kProbeKey)) refused("written");
}

void BrowserPrefStore::refused(const char* what) {
  if (!lasting_) return;
  lasting_ = false;
  if (log_) log_->error("the browser's storage cannot be {}: progress is kept only until the page closes", what);
  if (onNotLasting_) onNotLasting_();
}

void BrowserPrefStore::write(const PrefEntry& entry) {
  cache_.put(entry);
  if (!storage_->set(prefix_ + entry.key, encode(entry))) {
    ++failedWrites_;
    refused("written");
  }
}

void BrowserPrefStore::setInt(const std::string& key, std::int32_t v) {
  write(PrefEntry{key, PrefType::Int, v, 0, {}});
}

void BrowserPrefStore::setFloat(const std::string& key, float v) { write(PrefEntry{key, PrefType::Float, 0, v, {}}); }

void BrowserPrefStore::setString(const std::string& key, const std::string& v) {
  write(PrefEntry{key, PrefType::String, 0, 0, v});
}

void BrowserPrefStore::remove(const std::string& key) {
  cache_.remove(key);
  if (!storage_->remove(prefix_ + key)) {
    ++failedWrites_;
    refused("written");
  }
}

void BrowserPrefStore::removeAll() {
  // Items the cache skipped as unreadable go too: reset means empty.
  std::vector<std::string> keys;
  if (auto items = storage_->items(prefix_))
    for (const auto& item : *items) keys.push_back(item.first);
  for (const PrefEntry& e : cache_.entries()) keys.push_back(e.key);
  cache_.removeAll();
  for (const std::string& key : keys)
    if (!storage_->remove(prefix_ + key)) {
      ++failedWrites_;
      refused("written");
    }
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
