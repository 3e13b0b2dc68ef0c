#pragma once
#include <memory>
#include <string>
#include <string_view>

#include <spdlog/sinks/sink.h>

namespace spdlog {
class logger;
}

namespace zibbly {

/// `text` with every control character written out: \n, \r and \t as such,
/// other C0 bytes and DEL as \xHH, and the C1 controls (U+0080..U+009F) as
/// \uHHHH. What is left cannot move a terminal's cursor, change its colours
/// or split one log line into two.
std::string escapeControl(std::string_view text);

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
