/*
 * Turns "key = value" text into a map of strings and gathers the lines it cannot use as problems
 * instead of failing. Loading an asset hands its text to the same parser, so both ways in share
 * one set of rules.
 */
#include "shared/GameConfig.hpp"

#include "platform/assets/AssetLibrary.hpp"

namespace zibbly {

namespace {

std::string_view trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

GameConfig GameConfig::parse(std::string_view text) {
  GameConfig cfg;
  int lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    const std::size_t end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    // A last line without a newline leaves nothing here, which ends the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t eq = line.find('=');
    const std::string_view key = eq == std::string_view::npos ? std::string_view{} : trim(line.substr(0, eq));
    if (key.empty()) {
      cfg.problems_.push_back("line " + std::to_string(lineNo) + ": not a 'key = value' line: " + std::string(line));
      continue;
    }
    // Only the first '=' splits, so "a = b=c" stores "b=c". An empty value is stored too, and get
    // then returns it rather than the default.
    cfg.values_[std::string(key)] = std::string(trim(line.substr(eq + 1)));
  }
  return cfg;
}

GameConfig GameConfig::load(const AssetLibrary& assets) {
  const auto text = assets.read(kFile);
  if (!text) {
    GameConfig cfg;
    cfg.loaded_ = false;
    cfg.problems_.push_back("cannot read " + (assets.found() ? assets.pathOf(kFile).string() : std::string(kFile)));
    return cfg;
  }
  return parse(*text);
}

std::string GameConfig::get(const std::string& key, const std::string& def) const {
  auto it = values_.find(key);
  return it == values_.end() ? def : it->second;
}

}  // namespace zibbly
