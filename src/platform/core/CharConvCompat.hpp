#pragma once
// Floating-point to_chars and from_chars of our own, the same results as the
// standard's: the shortest text that reads back as the same value (fixed or
// exponent form, whichever is shorter, fixed on a tie, as the standard
// chooses), and strict, locale-free reading.
//
// The browser build's libc++ 14 has only the integer <charconv>. There this
// header is included into every C++ file by the compiler and puts these
// functions under the standard names, so code written for C++17's
// <charconv> builds unchanged. Elsewhere the standard library's own serve,
// and tests compare the two.
#include <charconv>
#include <version>

namespace zibbly::compat {

std::to_chars_result to_chars(char* first, char* last, float value, std::chars_format fmt);
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format fmt);
/// Shortest round trip, fixed or exponent form, whichever is shorter.
std::to_chars_result to_chars(char* first, char* last, float value);
std::to_chars_result to_chars(char* first, char* last, double value);
std::from_chars_result from_chars(const char* first, const char* last, float& value,
                                  std::chars_format fmt = std::chars_format::general);
std::from_chars_result from_chars(const char* first, const char* last, double& value,
                                  std::chars_format fmt = std::chars_format::general);

}  // namespace zibbly::compat

#if defined(_LIBCPP_VERSION) && !defined(__cpp_lib_to_chars)
namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) {
  return zibbly::compat::to_chars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return zibbly::compat::to_chars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt) {
  return zibbly::compat::to_chars(first, last, value, fmt);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt) {
  return zibbly::compat::to_chars(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
  return zibbly::compat::from_chars(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
  return zibbly::compat::from_chars(first, last, value, fmt);
}
}  // namespace std
#endif
