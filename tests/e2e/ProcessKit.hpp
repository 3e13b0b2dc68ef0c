#pragma once
// Runs the real game binary as the e2e tests' own harness does not: in the
// background (to hold a store while others try it), with its environment
// changed (no display, a home of its own), and with exactly the arguments
// given (no --data-dir added).

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/E2eHarness.hpp"

extern char** environ;

namespace zibbly::e2e {

/// Environment changes: a value sets the variable, nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

struct Finished {
  int status = -1;  // the exit status, or -1 when it did not exit normally
  std::string out, err;
};

class GameProcess {
 public:
  /// Starts the game with `args` in `dir`; its output goes to files there.
  GameProcess(const std::vector<std::string>& args, const std::filesystem::path& dir, const EnvChanges& env = {})
      : outFile_(dir / ("out-" + std::to_string(counter()) + ".txt")),
        errFile_(dir / ("err-" + std::to_string(counter()++) + ".txt")) {
    // Everything exec needs is built before the fork: the child only calls
    // what is safe there.
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (!env.count(entry.substr(0, entry.find('=')))) envText.push_back(entry);
    }
    envText.push_back("SDL_AUDIODRIVER=dummy");
    for (const auto& [name, value] : env)
      if (value) envText.push_back(name + "=" + *value);
    std::vector<std::string> argText = {GameRun::binary()};
    argText.insert(argText.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (auto& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string cwd = dir.string(), out = outFile_.string(), err = errFile_.string();

    pid_ = ::fork();
    if (pid_ == 0) {
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (o < 0 || e < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(126);
      ::dup2(o, 1);
      ::dup2(e, 2);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
  }
  ~GameProcess() {
    if (pid_ > 0 && !done_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  pid_t pid() const { return pid_; }

  /// Waits for it to end.
  Finished wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    done_ = true;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, GameRun::slurp(outFile_), GameRun::slurp(errFile_)};
  }
  /// Ends it as a crash or a kill would: no quit, no clean-up.
  void kill() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    done_ = true;
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path outFile_, errFile_;
  pid_t pid_ = -1;
  bool done_ = false;
};

/// Runs the game to its end.
inline Finished runGame(const std::vector<std::string>& args, const std::filesystem::path& dir,
                        const EnvChanges& env = {}) {
  return GameProcess(args, dir, env).wait();
}

/// Waits up to `limit` for `ready` to hold.
template <class F>
bool eventually(F ready, std::chrono::seconds limit = std::chrono::seconds(30)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace zibbly::e2e
