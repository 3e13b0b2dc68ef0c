/*
 * Swaps a message's text for its escaped form on the way to the inner sink.
 */
#include "app/EscapingLogSink.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace zibbly {

void EscapingSink::log(const spdlog::details::log_msg& msg) {
  if (!should_log(msg.level)) return;
  const std::string escaped = escapeControl(std::string_view(msg.payload.data(), msg.payload.size()));
  spdlog::details::log_msg copy = msg;
  // The payload is only a view, so escaped must outlive the inner call.
  copy.payload = spdlog::string_view_t(escaped.data(), escaped.size());
  inner_->log(copy);
}

std::shared_ptr<spdlog::logger> makeGameLogger(const std::string& name) {
  auto sink = std::make_shared<EscapingSink>(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
  auto logger = std::make_shared<spdlog::logger>(name, std::move(sink));
  // Throws if the name is taken; GameApp tries spdlog::get first.
  spdlog::register_logger(logger);
  return logger;
}

}  // namespace zibbly
