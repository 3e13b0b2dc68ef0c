#pragma once
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zibbly {

class Ad;

/// The data of an event that carries nothing.
struct AdEventArgs {};

/// A failed load or show, with the network's reason.
struct AdErrorEventArgs {
  std::string message;
};

/// What a finished rewarded ad grants.
struct Reward {
  std::string type;
  double amount = 0.0;
};

/// A list of subscribers to one event of an ad object. The network raises the
/// event on the main thread, between frames (from its frameStart), never from
/// inside the call that caused it.
template <class Args>
class AdEvent {
 public:
  using Handler = std::function<void(Ad& sender, const Args& args)>;

  /// Adds a subscriber; handlers run in the order they subscribed.
  void subscribe(Handler handler) {
    if (handler) handlers_.push_back(std::move(handler));
  }
  AdEvent& operator+=(Handler handler) {
    subscribe(std::move(handler));
    return *this;
  }
  std::size_t subscribers() const { return handlers_.size(); }

  /// Runs every subscriber. One that throws is reported to `onError` and the
  /// rest still run. Subscribing from inside a handler takes effect next time.
  template <class OnError>
  void raise(Ad& sender, const Args& args, OnError&& onError) const {
    const std::vector<Handler> snapshot = handlers_;
    for (const Handler& h : snapshot) {
      try {
        h(sender, args);
      } catch (const std::exception& e) {
        onError(e.what());
      } catch (...) {
        onError("unknown exception");
      }
    }
  }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace zibbly
