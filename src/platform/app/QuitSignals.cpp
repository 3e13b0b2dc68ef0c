#include "platform/app/QuitSignals.hpp"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace zibbly {

namespace {

// Set by the handler: only a sig_atomic_t may be written there.
volatile std::sig_atomic_t received = 0;

void onQuitSignal(int signal) { received = signal; }

}  // namespace

void catchQuitSignals() {
  struct sigaction action {};
  action.sa_handler = &onQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

int quitSignalReceived() { return received; }

}  // namespace zibbly
