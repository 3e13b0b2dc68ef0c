#pragma once
#include <memory>
#include <string>
#include <string_view>

#include <spdlog/sinks/sink.h>

#include "platform/core/ControlEscape.hpp"

namespace spdlog {
class logger;
}

namespace zibbly {

/// A sink that escapes each message (see escapeControl) before handing it to
/// another sink. The game's log lines quote keys, file names and texts read
/// from files (the store, reminders.txt); none of them reaches the terminal raw.
class EscapingSink : public spdlog::sinks::sink {
 public:
  explicit EscapingSink(std::shared_ptr<spdlog::sinks::sink> inner) : inner_(std::move(inner)) {}
  void log(const spdlog::details::log_msg& msg) override;
  void flush() override { inner_->flush(); }
  void set_pattern(const std::string& pattern) override { inner_->set_pattern(pattern); }
  void set_formatter(std::unique_ptr<spdlog::formatter> formatter) override {
    inner_->set_formatter(std::move(formatter));
  }

 private:
  std::shared_ptr<spdlog::sinks::sink> inner_;
};

/// The game's logger: registered under `name`, to standard error (coloured
/// when it is a terminal), every message escaped.
std::shared_ptr<spdlog::logger> makeGameLogger(const std::string& name);

}  // namespace zibbly
