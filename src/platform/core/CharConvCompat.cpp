/*
 * Converts floating-point values to text and back on top of the C library's snprintf, strtof and
 * strtod. Writing finds the fewest digits that survive a round trip, then lays them out in fixed
 * or exponent form. Reading first scans the text by its own stricter grammar and hands only the
 * accepted part to the C library. The public overloads all lead to the write and read templates.
 */
#include "platform/core/CharConvCompat.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace zibbly::compat {

using std::chars_format;
using std::errc;
using std::from_chars_result;
using std::to_chars_result;

namespace {

// The shortest decimal digits that read back as `v` (v finite, > 0), and the
// exponent of the first one: v = 0.d1d2... x 10^(exp + 1).
template <class T>
void shortestDigits(T v, std::string& digits, int& exp) {
  // 9 for float and 17 for double, enough digits to bring any value back, so the loop ends with a
  // usable result.
  constexpr int kMax = std::numeric_limits<T>::max_digits10;
  char buf[64];
  for (int precision = 1; precision <= kMax; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(v));
    // A float is read with strtof, since going through double would round twice and could misjudge
    // the digits.
    const T back = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(buf, nullptr))
                                              : static_cast<T>(std::strtod(buf, nullptr));
    if (back == v || precision == kMax) break;
  }
  // buf is "d.ddde[+-]xx".
  const char* e = std::strchr(buf, 'e');
  digits.clear();
  for (const char* p = buf; p < e; ++p)
    if (*p != '.') digits += *p;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // The digits and exponent now stand apart: 1500 was printed as "1.5e+03" and gives "15" and 3.
  exp = std::atoi(e + 1);
}

// Whole numbers come out with every digit of their exact value (1e23 is
// 99999999999999991611392), as the standard library writes them; the rest
// with the shortest digits.
std::string fixedForm(const std::string& digits, int exp, double exact) {
  const int n = static_cast<int>(digits.size());
  // No digit falls after the point, as with "15" and exp 1. The longest double has 309 digits,
  // which fit in buf.
  if (exp >= n - 1) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", exact);
    return buf;
  }
  // "15" with exp -4 takes three zeros and becomes 0.00015.
  if (exp < 0) return "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
  // "1234" with exp 1 splits after two digits: 12.34.
  return digits.substr(0, static_cast<std::size_t>(exp + 1)) + "." + digits.substr(static_cast<std::size_t>(exp + 1));
}

std::string scientificForm(const std::string& digits, int exp) {
  std::string out = digits.substr(0, 1);
  if (digits.size() > 1) out += "." + digits.substr(1);
  char e[16];
  // The exponent has at least two digits, as in 1.5e-07.
  std::snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
  return out + e;
}

template <class T>
to_chars_result write(char* first, char* last, T value, chars_format fmt) {
  std::string out;
  // signbit also catches negative zero, which comes out as "-0"; a comparison with 0 would miss
  // it.
  if (std::signbit(value)) out = "-";
  const T a = std::fabs(value);
  if (std::isnan(value))
    out += "nan";
  else if (std::isinf(value))
    out += "inf";
  else if (a == 0)
    out += fmt == chars_format::scientific ? "0e+00" : "0";
  else {
    std::string digits;
    int exp = 0;
    shortestDigits(a, digits, exp);
    if (fmt == chars_format::fixed)
      out += fixedForm(digits, exp, a);
    else if (fmt == chars_format::scientific)
      out += scientificForm(digits, exp);
    else if (fmt == chars_format::general)
      // As %g does at its default precision of 6.
      out += exp < -4 || exp >= 6 ? scientificForm(digits, exp) : fixedForm(digits, exp, a);
    else {
      // No format asked: the shorter of the two, fixed when they are as long.
      const std::string f = fixedForm(digits, exp, a), s = scientificForm(digits, exp);
      // 100000 becomes "1e+05", one character shorter, while 10000 ties at five and stays fixed.
      out += s.size() < f.size() ? s : f;
    }
  }
  // The length is checked before anything is copied, so a buffer that is too small is left
  // untouched. No terminating null is written.
  if (out.size() > static_cast<std::size_t>(last - first)) return {last, errc::value_too_large};
  std::memcpy(first, out.data(), out.size());
  return {first + out.size(), errc{}};
}

bool digit(char c) { return c >= '0' && c <= '9'; }

template <class T>
from_chars_result read(const char* first, const char* last, T& value, chars_format fmt) {
  const char* p = first;
  // Only a minus is skipped. A leading plus or space then finds no digit and is rejected, though
  // strtod alone would take it.
  if (p < last && *p == '-') ++p;
  auto word = [&](const char* w) {
    const std::size_t n = std::strlen(w);
    if (static_cast<std::size_t>(last - p) < n) return false;
    // Setting bit 0x20 lowers ASCII letters, so case does not matter. p moves only on a full
    // match.
    for (std::size_t i = 0; i < n; ++i)
      if ((p[i] | 0x20) != w[i]) return false;
    p += n;
    return true;
  };
  const char* end = nullptr;
  // "infinity" must be tried before "inf", which would match its first three letters and leave the
  // rest unread.
  if (word("infinity") || word("inf") || word("nan")) {
    end = p;
  } else {
    const char* mantissa = p;
    while (p < last && digit(*p)) ++p;
    bool any = p > mantissa;
    if (p < last && *p == '.') {
      ++p;
      const char* frac = p;
      while (p < last && digit(*p)) ++p;
      any = any || p > frac;
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, "." does not.
    if (!any) return {first, errc::invalid_argument};
    end = p;
    if (fmt != chars_format::fixed && p < last && (*p == 'e' || *p == 'E')) {
      const char* q = p + 1;
      if (q < last && (*q == '+' || *q == '-')) ++q;
      const char* expDigits = q;
      while (q < last && digit(*q)) ++q;
      // An exponent without digits is not consumed: "1e+" reads as 1 and the result points at the
      // "e".
      if (q > expDigits) end = q;
    }
    if (fmt == chars_format::scientific && end == p) return {first, errc::invalid_argument};
  }
  // The C functions need a terminated string, and the copy stops them from reading past the
  // accepted part, such as the "x10" of "0x10".
  const std::string text(first, end);
  errno = 0;
  const T v = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(text.c_str(), nullptr))
                                         : static_cast<T>(std::strtod(text.c_str(), nullptr));
  // Overflow leaves value unchanged. A written "inf" does not set ERANGE and is stored as usual.
  if (errno == ERANGE && std::isinf(v)) return {end, errc::result_out_of_range};
  value = v;
  return {end, errc{}};
}

}  // namespace

// An empty chars_format matches none of the named forms, so write() picks the shorter one.
to_chars_result to_chars(char* first, char* last, float value) { return write(first, last, value, chars_format{}); }
to_chars_result to_chars(char* first, char* last, double value) { return write(first, last, value, chars_format{}); }
to_chars_result to_chars(char* first, char* last, float value, chars_format fmt) {
  return write(first, last, value, fmt);
}
to_chars_result to_chars(char* first, char* last, double value, chars_format fmt) {
  return write(first, last, value, fmt);
}
from_chars_result from_chars(const char* first, const char* last, float& value, chars_format fmt) {
  return read(first, last, value, fmt);
}
from_chars_result from_chars(const char* first, const char* last, double& value, chars_format fmt) {
  return read(first, last, value, fmt);
}

}  // namespace zibbly::compat
