// The browser's localStorage behind StringStorage, and the browser build's
// lasting preference store.
#include <emscripten/emscripten.h>

#include <spdlog/logger.h>

#include <cstdlib>

#include "platform/prefs/BrowserPrefStore.hpp"
#include "platform/prefs/PrefStoreFile.hpp"
#include "platform/web/PageNotice.hpp"

namespace zibbly {

namespace {

// Each call catches what the browser throws (a SecurityError where storage
// is off, a QuotaExceededError when it is full) and answers with a status.
// Strings come back malloc'ed; the caller frees them.
// JavaScript bodies: kept away from the C++ formatter, which would split === and !==.
// clang-format off
EM_JS(int, zb_storage_count, (), {
  try {
    return globalThis.localStorage.length;
  } catch (e) {
    return -1;
  }
});

EM_JS(char*, zb_storage_key, (int i), {
  try {
    var k = globalThis.localStorage.key(i);
    return k == null ? 0 : allocateUTF8(k);
  } catch (e) {
    return 0;
  }
});

EM_JS(char*, zb_storage_get, (const char* key), {
  try {
    var v = globalThis.localStorage.getItem(UTF8ToString(key));
    return v == null ? 0 : allocateUTF8(v);
  } catch (e) {
    return 0;
  }
});

EM_JS(int, zb_storage_set, (const char* key, const char* value), {
  try {
    globalThis.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});

// Whether another tab of this site holds the store's lock (taken by the
// page's pre-script before the game starts; see web/pre.js).
EM_JS(int, zb_store_held_elsewhere, (), {
  return Module['zibblyStoreHeldElsewhere'] ? 1 : 0;
});

EM_JS(int, zb_storage_remove, (const char* key), {
  try {
    globalThis.localStorage.removeItem(UTF8ToString(key));
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on

std::optional<std::string> take(char* text) {
  if (!text) return std::nullopt;
  std::string out(text);
  std::free(text);
  return out;
}

class LocalStorage : public StringStorage {
 public:
  std::optional<Items> items(const std::string& prefix) override {
    const int n = zb_storage_count();
    if (n < 0) return std::nullopt;
    Items out;
    for (int i = 0; i < n; ++i) {
      auto key = take(zb_storage_key(i));
      if (!key || key->compare(0, prefix.size(), prefix) != 0) continue;
      if (auto value = take(zb_storage_get(key->c_str()))) out.emplace_back(key->substr(prefix.size()), *value);
    }
    return out;
  }
  bool set(const std::string& key, const std::string& value) override {
    return zb_storage_set(key.c_str(), value.c_str()) != 0;
  }
  bool remove(const std::string& key) override { return zb_storage_remove(key.c_str()) != 0; }
};

std::unique_ptr<BrowserPrefStore> openBrowserStore(const std::filesystem::path& file,
                                                   std::shared_ptr<spdlog::logger> log, bool writes) {
  // One game per site, as natively one game per store: a second tab reads
  // the progress but writes none of it, or each tab would write totals
  // worked out from its own copy over the other's.
  const bool elsewhere = zb_store_held_elsewhere() != 0;
  if (elsewhere) {
    if (log) log->warn("the game is open in another tab of this site: this tab's progress will not be kept");
    showPageNotice("The game is open in another tab: progress made here is not kept.");
  }
  return std::make_unique<BrowserPrefStore>(
      std::make_unique<LocalStorage>(), file.generic_string(), std::move(log),
      [] { showPageNotice("This browser does not keep your progress: it lasts until the page closes."); },
      elsewhere || !writes ? BrowserPrefStore::Access::ReadOnly : BrowserPrefStore::Access::ReadWrite);
}

}  // namespace

std::unique_ptr<PrefStore> openPrefStoreFile(const std::filesystem::path& file, std::shared_ptr<spdlog::logger> log) {
  return openBrowserStore(file, std::move(log), true);
}

std::unique_ptr<PrefStore> openPrefStoreFileForCommand(const std::filesystem::path& file, bool writes, bool) {
  // The browser's storage is there whether or not a value was ever written;
  // a command that only reads leaves it untouched (no probe write).
  return openBrowserStore(file, nullptr, writes);
}

}  // namespace zibbly
