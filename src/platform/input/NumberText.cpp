/*
 * Converts between text and numbers with from_chars and to_chars, which ignore the locale. The two
 * real types share one reading and one writing template, while counts take a stricter path that
 * lets only digits through.
 */
#include "platform/input/NumberText.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace zibbly {

namespace {

template <class T>
std::optional<T> readReal(std::string_view token) {
  // from_chars refuses a leading '+', which people write in "tilt +0.5".
  if (token.size() > 1 && token[0] == '+' && token[1] != '-' && token[1] != '+') token.remove_prefix(1);
  if (token.empty()) return std::nullopt;
  T value{};
  const char* end = token.data() + token.size();
  auto [ptr, ec] = std::from_chars(token.data(), end, value, std::chars_format::general);
  // Three ways to fail: "1e999" is out of range and sets ec, "1x" stops before end, and "inf" or
  // "nan" parse but are not finite.
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Keep T as the caller's type: 0.1f is written "0.1", but widened to double it would become
// "0.10000000149011612".
template <class T>
std::string writeReal(T v) {
  char buf[64];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, ptr) : std::string("nan");
}

}  // namespace

std::optional<double> NumberText::toDouble(std::string_view token) { return readReal<double>(token); }
std::optional<float> NumberText::toFloat(std::string_view token) { return readReal<float>(token); }

std::optional<std::uint64_t> NumberText::toCount(std::string_view token) {
  if (token.empty()) return std::nullopt;
  for (char c : token)
    if (c < '0' || c > '9') return std::nullopt;
  std::uint64_t value = 0;
  const char* end = token.data() + token.size();
  auto [ptr, ec] = std::from_chars(token.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string NumberText::exact(double v) { return writeReal(v); }
std::string NumberText::exact(float v) { return writeReal(v); }

}  // namespace zibbly
