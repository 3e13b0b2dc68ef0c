#pragma once
#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

namespace zibbly::e2e {

/// Runs the real game binary headless in a temporary data folder and reads
/// its --report JSON back.
class GameRun {
 public:
  GameRun() {
    dir_ = std::filesystem::temp_directory_path() /
           ("zibbly-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    std::filesystem::create_directories(dir_);
  }
  ~GameRun() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path prefsFile() const { return dir_ / "prefs.sqlite"; }

  /// Writes a scenario file and returns its path.
  std::filesystem::path script(const std::string& name, const std::string& text) const {
    auto p = dir_ / name;
    std::ofstream(p) << text;
    return p;
  }

  /// Runs `zibbly ARGS` with the data dir set; returns the exit status.
  int run(const std::string& args) {
    const std::string cmd = "cd '" + dir_.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                            std::string(ZIBBLY_BINARY) + "' " + args + " --data-dir '" + dir_.string() +
                            "' >out.txt 2>err.txt";
    const int status = std::system(cmd.c_str());
    out_ = slurp(dir_ / "out.txt");
    err_ = slurp(dir_ / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  /// Runs a subcommand such as `prefs set coins 5000` on this run's store.
  int prefs(const std::string& args) { return run("prefs " + args); }

  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

  /// A number or boolean field of the report, e.g. "score", or "prefs.coins".
  std::optional<std::string> field(const std::string& key) const {
    std::string hay = out_;
    std::string k = key;
    if (auto dot = key.find('.'); dot != std::string::npos) {
      const auto start = out_.find("\"" + key.substr(0, dot) + "\":{");
      if (start == std::string::npos) return std::nullopt;
      hay = out_.substr(start);
      k = key.substr(dot + 1);
    }
    std::smatch m;
    const std::regex re("\"" + k + "\":(\"[^\"]*\"|[-0-9.eE+]+|true|false|null)");
    if (!std::regex_search(hay, m, re)) return std::nullopt;
    return m[1].str();
  }
  double number(const std::string& key) const {
    auto v = field(key);
    return v ? std::stod(*v) : -1e300;
  }
  bool flag(const std::string& key) const { return field(key).value_or("") == "true"; }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  static std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path dir_;
  std::string out_, err_;
};

}  // namespace zibbly::e2e
