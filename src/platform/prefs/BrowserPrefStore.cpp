#include "platform/prefs/BrowserPrefStore.hpp"

#include <spdlog/logger.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace zibbly {

StringStorage::~StringStorage() = default;

namespace {

// A key no preference uses: written and removed once at open to learn
// whether the storage takes writes at all.
constexpr const char* kProbeKey = "\x01probe";
// The item that holds a commit of several keys while it is written.
constexpr const char* kJournalKey = "\x01commit";

/// Why an item's text is no value the store reads, as the `prefs` command
/// and the game's key guard tell it.
std::string whyUnreadable(const std::string& text) {
  // decode() has already turned this text down, so digits alone after "i:" and an optional '-' can
  // only have failed by their size: "i:5000000000" is told as beyond 32 bits, while "i:12x" and a
  // bare "i:-" are quoted below.
  if (text.size() > 2 && text.compare(0, 2, "i:") == 0) {
    const std::size_t digits = text[2] == '-' ? 3 : 2;
    if (text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos)
      return "holds " + text.substr(2) + ", beyond 32 bits";
  }
  return "holds \"" + excerpt(text) + "\", which is no value this version reads";
}

// The journal's text: "E" (every item removed first) or "-", then each item
// as <length>:<key> and either +<length>:<text> or x (removed). Lengths
// rather than separators: keys and texts may hold any character.
std::string encodeJournal(bool eraseAll, const std::vector<std::pair<std::string, std::optional<std::string>>>& items) {
  std::string out = eraseAll ? "E" : "-";
  for (const auto& [key, text] : items) {
    out += std::to_string(key.size()) + ":" + key;
    out += text ? "+" + std::to_string(text->size()) + ":" + *text : std::string("x");
  }
  return out;
}

/// Reads a length-prefixed piece at `at`; nullopt when the text is not one.
std::optional<std::string> piece(const std::string& text, std::size_t& at) {
  std::size_t length = 0;
  const char* first = text.data() + at;
  const char* last = text.data() + text.size();
  const auto [end, ec] = std::from_chars(first, last, length);
  if (ec != std::errc{} || end == last || *end != ':') return std::nullopt;
  const std::size_t begin = static_cast<std::size_t>(end - text.data()) + 1;
  if (length > text.size() - begin) return std::nullopt;
  at = begin + length;
  return text.substr(begin, length);
}

struct Journal {
  bool eraseAll = false;
  std::vector<std::pair<std::string, std::optional<std::string>>> items;
};

std::optional<Journal> decodeJournal(const std::string& text) {
  if (text.empty() || (text[0] != 'E' && text[0] != '-')) return std::nullopt;
  Journal j;
  j.eraseAll = text[0] == 'E';
  for (std::size_t at = 1; at < text.size();) {
    auto key = piece(text, at);
    if (!key || at >= text.size()) return std::nullopt;
    if (text[at] == 'x') {
      ++at;
      j.items.emplace_back(std::move(*key), std::nullopt);
      continue;
    }
    if (text[at] != '+') return std::nullopt;
    auto value = piece(text, ++at);
    if (!value) return std::nullopt;
    j.items.emplace_back(std::move(*key), std::move(*value));
  }
  return j;
}

}  // namespace

BrowserPrefStore::BrowserPrefStore(std::unique_ptr<StringStorage> storage, const std::string& name,
                                   std::shared_ptr<spdlog::logger> log, std::function<void()> onNotLasting,
                                   Access access)
    : WriteThroughPrefStore("zibbly:" + name, std::move(log)),
      storage_(std::move(storage)),
      prefix_("zibbly:" + name + ":"),
      onNotLasting_(std::move(onNotLasting)),
      writes_(access == Access::ReadWrite) {
  auto items = storage_->items(prefix_);
  if (!items) {
    // What cannot be read cannot be written over either.
    writes_ = false;
    refused("read");
    return;
  }
  const auto journal =
      std::find_if(items->begin(), items->end(), [](const auto& item) { return item.first == kJournalKey; });
  if (journal != items->end() && !finishJournal(std::string(journal->second), *items)) {
    // Until the journal is finished, a later write of one of its keys
    // would be undone at the next open: write nothing this session.
    writes_ = false;
    refused("written");
  }
  MemoryPrefStore values;
  std::vector<UnreadablePref> unreadable;
  for (const auto& [key, text] : *items) {
    if (key == kProbeKey || key == kJournalKey) continue;
    if (auto entry = decode(key, text))
      values.put(std::move(*entry));
    else
      unreadable.push_back({key, whyUnreadable(text)});
  }
  load(std::move(values), std::move(unreadable));
  if (!writes_) return;  // for ReadOnly, the caller says why
  if (!storage_->set(prefix_ + kProbeKey, "") || !storage_->remove(prefix_ + kProbeKey)) refused("written");
}

bool BrowserPrefStore::finishJournal(const std::string& journal, StringStorage::Items& stored) {
  const std::optional<Journal> j = decodeJournal(journal);
  std::erase_if(stored, [](const auto& item) { return item.first == kJournalKey; });
  if (!j) {
    // Not one this version wrote whole: the commit it held never started.
    if (log()) log()->warn("{}: a damaged commit journal was dropped", name());
    return !writes_ || storage_->remove(prefix_ + kJournalKey);
  }
  // What the page sees: the commit whole, whether or not it lands now.
  if (j->eraseAll) stored.clear();
  for (const auto& item : j->items) {
    std::erase_if(stored, [&](const auto& was) { return was.first == item.first; });
    if (item.second) stored.emplace_back(item.first, *item.second);
  }
  if (!writes_) return true;  // another page holds the store and finishes it
  if (log()) log()->info("{}: finishing a commit a closed page left half-written", name());
  return apply(j->eraseAll, j->items) && storage_->remove(prefix_ + kJournalKey);
}

void BrowserPrefStore::refused(const char* what) {
  notLasting_ = true;
  if (told_) return;
  told_ = true;
  if (log()) log()->error("the browser's storage cannot be {}: progress is kept only until the page closes", what);
  if (onNotLasting_) onNotLasting_();
}

bool BrowserPrefStore::storeChanges(bool eraseAll, const std::vector<PrefChange>& changes) {
  std::vector<Item> items;
  items.reserve(changes.size());
  for (const PrefChange& c : changes)
    items.emplace_back(c.entry.key, c.erase ? std::nullopt : std::optional<std::string>(encode(c.entry)));
  return store(eraseAll, items);
}

bool BrowserPrefStore::renameRow(const std::string& key, const std::string& to) {
  // The item as it is, readable or not: items() of the key itself gives it
  // with an empty rest of the key.
  const auto found = storage_->items(prefix_ + key);
  if (!found) return false;
  for (const auto& [rest, text] : *found)
    if (rest.empty()) return store(false, {{to, text}, {key, std::nullopt}});
  return false;
}

bool BrowserPrefStore::store(bool eraseAll, const std::vector<Item>& items) {
  if (!eraseAll && items.size() == 1) return apply(false, items);
  // A journal left by a failed attempt is written over: it holds a subset
  // of these items, which are everything still pending.
  return storage_->set(prefix_ + kJournalKey, encodeJournal(eraseAll, items)) && apply(eraseAll, items) &&
         storage_->remove(prefix_ + kJournalKey);
}

bool BrowserPrefStore::apply(bool eraseAll, const std::vector<Item>& items) {
  bool all = true;
  if (eraseAll) {
    // Items the cache skipped as unreadable go too: reset means empty.
    const auto stored = storage_->items(prefix_);
    if (!stored) return false;
    for (const auto& [key, text] : *stored)
      if (key != kJournalKey) all = storage_->remove(prefix_ + key) && all;
  }
  for (const auto& [key, text] : items)
    all = (text ? storage_->set(prefix_ + key, *text) : storage_->remove(prefix_ + key)) && all;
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
  // Only the colon at index 1 separates tag from value, so strings need no escaping: "s:a:b" gives
  // "a:b", and "s:" gives an empty string.
  if (text.size() < 2 || text[1] != ':') return std::nullopt;
  const char* begin = text.data() + 2;
  const char* end = text.data() + text.size();
  PrefEntry entry{key, PrefType::Int, 0, 0, {}};
  switch (text[0]) {
    case 'i': {
      auto [p, ec] = std::from_chars(begin, end, entry.i);
      // Both checks are needed: "i:5000000000" sets ec, while "i:12x" parses as 12 and leaves p at
      // the 'x'.
      if (ec != std::errc{} || p != end) return std::nullopt;
      return entry;
    }
    case 'f': {
      // strtof: not every standard library has from_chars for floats.
      const std::string digits(begin, end);
      char* stop = nullptr;
      entry.type = PrefType::Float;
      entry.f = std::strtof(digits.c_str(), &stop);
      // With "f:" strtof stops where it began, which is also the end, so empty text needs its own
      // check.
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
