#pragma once
#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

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

  /// The game under test: the build's, or $ZIBBLY_GAME_BINARY (an installed copy).
  static std::string binary() {
    const char* installed = std::getenv("ZIBBLY_GAME_BINARY");
    return installed && *installed ? installed : ZIBBLY_BINARY;
  }

  /// Runs `zibbly ARGS` with the data dir set; returns the exit status.
  int run(const std::string& args) {
    const std::string cmd = "cd '" + dir_.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + binary() +
                            "' " + args + " --data-dir '" + dir_.string() + "' >out.txt 2>err.txt";
    const int status = std::system(cmd.c_str());
    out_ = slurp(dir_ / "out.txt");
    err_ = slurp(dir_ / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  /// Runs a subcommand such as `prefs set coins 5000` on this run's store.
  int prefs(const std::string& args) { return run("prefs " + args); }

  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

  /// The --report object: the last line of the output that starts with '{'
  /// (a --dump comes before it), parsed; null when there is none or it is
  /// not valid JSON.
  nlohmann::json report() const {
    std::istringstream lines(out_);
    std::string last;
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line.front() == '{') last = line;
    return nlohmann::json::parse(last, nullptr, /*allow_exceptions=*/false);
  }
  /// A field of the report by its dotted path ("score", "prefs.coins"), as
  /// JSON text: a string keeps its quotes, a number or boolean is as written.
  std::optional<std::string> field(const std::string& key) const {
    const nlohmann::json r = report();
    if (r.is_discarded()) return std::nullopt;
    const nlohmann::json* at = &r;
    std::size_t start = 0;
    for (;;) {
      const std::size_t dot = key.find('.', start);
      const std::string part = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
      if (!at->is_object() || !at->contains(part)) return std::nullopt;
      at = &(*at)[part];
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
    return at->dump();
  }
  double number(const std::string& key) const {
    auto v = field(key);
    return v ? std::stod(*v) : -1e300;
  }
  bool flag(const std::string& key) const { return field(key).value_or("") == "true"; }

  /// The whole content of a file, byte for byte; empty when it cannot be read.
  static std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path dir_;
  std::string out_, err_;
};

}  // namespace zibbly::e2e
