// Our floating-point to_chars/from_chars (the browser build's) against the
// standard library's, which the native build has: replays and reports must
// read and write the same text in both builds.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "platform/core/CharConvCompat.hpp"

namespace zibbly {
namespace {

// Checks the project's floating-point text conversion against the standard library, in both
// directions. Writing is tested by comparing the text in four formats and then reading it back to
// the same bits; reading is tested on odd inputs by comparing error, stopping point and value.
// kPlain, a zero format, is only a marker here: it selects the to_chars overload that takes no
// format.
constexpr std::chars_format kPlain{};

template <class T>
std::string ours(T v, std::chars_format fmt) {
  // Room for the longest fixed output: 5e-324 alone takes 326 characters, a leading "0." and 324
  // decimals.
  char buf[400];
  // The overload without a format picks the shorter notation, so 100000 becomes "1e+05", and needs
  // a comparison of its own.
  auto r = fmt == kPlain ? compat::to_chars(buf, buf + sizeof buf, v) : compat::to_chars(buf, buf + sizeof buf, v, fmt);
  EXPECT_EQ(r.ec, std::errc{});
  // to_chars writes no terminating zero, so the length has to come from r.ptr.
  return std::string(buf, r.ptr);
}

template <class T>
std::string standard(T v, std::chars_format fmt) {
  char buf[400];
  auto r = fmt == kPlain ? std::to_chars(buf, buf + sizeof buf, v) : std::to_chars(buf, buf + sizeof buf, v, fmt);
  return std::string(buf, r.ptr);
}

// A failed ASSERT leaves only this helper, so the caller's loop still goes on to the remaining
// values.
template <class T>
void expectSameText(T v) {
  for (auto fmt : {kPlain, std::chars_format::fixed, std::chars_format::scientific, std::chars_format::general}) {
    const std::string text = ours(v, fmt);
    ASSERT_EQ(text, standard(v, fmt)) << "format " << static_cast<int>(fmt);
    if (std::isnan(v)) continue;
    T back{};
    // The general format reads fixed and scientific notation alike, so one call handles all four
    // texts.
    auto r = compat::from_chars(text.data(), text.data() + text.size(), back, std::chars_format::general);
    ASSERT_EQ(r.ptr, text.data() + text.size()) << text;
    // Bits are compared because == would accept 0.0 for -0.0. Widening a float to double is exact,
    // so the same check suits both types.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(static_cast<double>(back)),
              std::bit_cast<std::uint64_t>(static_cast<double>(v)))
        << text;
  }
}

TEST(CharConvCompatTest, WritesWhatTheStandardLibraryWrites) {
  const double doubles[] = {0.0,
                            -0.0,
                            1.0,
                            0.1,
                            1.0 / 60.0,
                            100000,
                            1e16,
                            123456789012345678.0,
                            1e23,
                            5e-324,
                            1.5e-7,
                            0.0001,
                            0.00001,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
  for (double d : doubles) expectSameText(d);
  // Floats need their own shortest digits: 0.3f must give "0.3", not the longer digits of its
  // value as a double.
  const float floats[] = {0.0f, 1.4f, 0.02f, 25.0221f, 1e-45f, 3.4028235e38f, 16777216.0f, 0.3f, -2.5e-5f};
  for (float f : floats) expectSameText(f);

  // Any bit pattern: exponents from tiny to huge, every digit count.
  std::mt19937_64 rng(12345);
  // The fixed seed makes a failure repeatable.
  for (int i = 0; i < 20000; ++i) {
    const double d = std::bit_cast<double>(rng());
    if (!std::isnan(d)) expectSameText(d);
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
    if (!std::isnan(f)) expectSameText(f);
  }
}

TEST(CharConvCompatTest, ReadsStrictlyAsTheStandardDoes) {
  struct Case {
    const char* text;
    std::chars_format fmt;
  };
  // Many rows parse only in part: "1e" gives 1 and stops before the e, and "2e5" as fixed gives 2.
  // Others fail outright, such as "+1", or "25" as scientific, which lacks the required exponent.
  const Case cases[] = {
      {"1.5", std::chars_format::general},    {"-0.25e3", std::chars_format::general},
      {"+1", std::chars_format::general},     {" 1", std::chars_format::general},
      {"1e", std::chars_format::general},     {"1e+", std::chars_format::general},
      {".5", std::chars_format::general},     {"5.", std::chars_format::general},
      {".", std::chars_format::general},      {"-", std::chars_format::general},
      {"inf", std::chars_format::general},    {"-Infinity", std::chars_format::general},
      {"nan", std::chars_format::general},    {"1e400", std::chars_format::general},
      {"0x10", std::chars_format::general},   {"2e5", std::chars_format::fixed},
      {"2e5", std::chars_format::scientific}, {"25", std::chars_format::scientific},
      {"12abc", std::chars_format::general},
  };
  for (const Case& c : cases) {
    const std::string text = c.text;
    const char* end = text.data() + text.size();
    double mine = -7, theirs = -7;
    auto a = compat::from_chars(text.data(), end, mine, c.fmt);
    auto b = std::from_chars(text.data(), end, theirs, c.fmt);
    EXPECT_EQ(a.ec, b.ec) << text;
    EXPECT_EQ(a.ptr - text.data(), b.ptr - text.data()) << text;
    // Values are compared only on success; for failures such as "1e400" the error and the stopping
    // point are the whole check.
    if (a.ec == std::errc{} && !std::isnan(theirs)) {
      EXPECT_EQ(mine, theirs) << text;
    }
  }
}

}  // namespace
}  // namespace zibbly
