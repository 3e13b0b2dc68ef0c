#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zibbly {

class AssetLibrary;

/// The game's configuration file (config/game.cfg in the assets): one `key = value`
/// a line; blank lines and lines starting with '#' are ignored; blanks around
/// keys and values are trimmed; a later line for the same key wins.
///
/// It holds the values that belong to the publisher's accounts rather than to
/// the scene: the store links of the menu and the advertising identifiers.
class GameConfig {
 public:
  // Store links (the menu's rating and developer-page links).
  static constexpr const char* kPackageId = "package_id";
  static constexpr const char* kStoreHost = "store_host";
  static constexpr const char* kDeveloperAccount = "developer_account";
  // Advertising identifiers (the ads controller).
  static constexpr const char* kAppId = "app_id";
  static constexpr const char* kBannerUnit = "banner_unit";
  static constexpr const char* kInterstitialUnit = "interstitial_unit";
  static constexpr const char* kRewardedUnit = "rewarded_unit";

  /// Reads the text of a configuration file.
  static GameConfig parse(std::string_view text);
  /// The configuration file of the game's assets.
  static constexpr const char* kFile = "config/game.cfg";
  /// Reads kFile from the asset library; a missing or unreadable file gives
  /// an empty configuration with loaded() false and the reason in problems().
  static GameConfig load(const AssetLibrary& assets);

  /// The value of a key, or `def` when it is missing.
  std::string get(const std::string& key, const std::string& def = "") const;
  bool has(const std::string& key) const { return values_.count(key) != 0; }
  /// Whether the file could be read (always true for parse).
  bool loaded() const { return loaded_; }
  /// Lines that were skipped ("line 4: no '=' in ..."), and a file that could not be read.
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  std::map<std::string, std::string> values_;
  std::vector<std::string> problems_;
  bool loaded_ = true;
};

}  // namespace zibbly
