// Times one start of a program: from just before it is spawned to the
// moment it reports its first finished frame on standard output, as a line
// "presented <CLOCK_MONOTONIC ns>" (the game under ZIBBLY_STARTUP_PROBE and
// bare_window both print it). Prints the milliseconds, or fails when the
// program ends without the line.
//
//     startup_timer PROGRAM [ARGS...]
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: startup_timer PROGRAM [ARGS...]\n");
    return 2;
  }
  int out[2];
  if (pipe(out) != 0) return 1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[1], &actions, nullptr, argv + 1, environ) != 0) {
    std::perror("startup_timer: spawn");
    return 1;
  }
  close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  int status = 0;
  waitpid(pid, &status, 0);
  const auto at = text.find("presented ");
  if (at == std::string::npos) {
    std::fprintf(stderr, "startup_timer: %s reported no frame (status %d)\n", argv[1], status);
    return 1;
  }
  const long long presented = std::strtoll(text.c_str() + at + 10, nullptr, 10);
  const long long started = static_cast<long long>(start.tv_sec) * 1000000000LL + start.tv_nsec;
  std::printf("%.2f\n", static_cast<double>(presented - started) / 1e6);
  return 0;
}
