/*
 * Packs a recorded path into checked text and unpacks it again. Encoding writes a header, each
 * frame's move from the one before, and a checksum, then turns the bytes into text. Decoding goes
 * the other way and stops at the first failed test with a message for the caller. The two must
 * agree on the byte layout, on x before y, and on starting from (0, 0).
 */
#include "shared/GhostCode.hpp"

#include <array>
#include <cmath>
#include <limits>

namespace zibbly {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Covers the first n bytes only, so that decode can leave out the stored check at the end. The
// table is built once, on the first call.
std::uint32_t crc32(const std::vector<std::uint8_t>& bytes, std::size_t n) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void putU32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t getU32(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b[at + static_cast<std::size_t>(i)]) << (8 * i);
  return v;
}

// Folds the sign into the lowest bit (0, -1, 1, -2 become 0, 1, 2, 3), then writes seven bits a
// byte, lowest first, with the high bit set while more follow. Moves of -64 to 63 take one byte;
// 300 becomes 600 and is written as D8 04.
void putVarint(std::vector<std::uint8_t>& b, std::int64_t delta) {
  auto z = static_cast<std::uint64_t>(delta < 0 ? ((-delta) << 1) - 1 : delta << 1);
  while (z >= 0x80) {
    b.push_back(static_cast<std::uint8_t>(z | 0x80));
    z >>= 7;
  }
  b.push_back(static_cast<std::uint8_t>(z));
}

/// False past `end` or for a move wider than 32 bits.
bool getVarint(const std::vector<std::uint8_t>& b, std::size_t& at, std::size_t end, std::int64_t& out) {
  std::uint64_t z = 0;
  for (int shift = 0; shift <= 35; shift += 7) {
    if (at >= end) return false;
    const std::uint8_t byte = b[at++];
    z |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) {
      // Undoes the folding: 3 is odd and gives -2, 4 is even and gives 2.
      out = (z & 1) ? -static_cast<std::int64_t>((z + 1) >> 1) : static_cast<std::int64_t>(z >> 1);
      return true;
    }
  }
  return false;
}

std::string toBase64(const std::vector<std::uint8_t>& b) {
  std::string out;
  out.reserve((b.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < b.size(); i += 3) {
    std::uint32_t v = static_cast<std::uint32_t>(b[i]) << 16;
    if (i + 1 < b.size()) v |= static_cast<std::uint32_t>(b[i + 1]) << 8;
    if (i + 2 < b.size()) v |= b[i + 2];
    // No padding is written: one leftover byte makes two characters, two make three.
    const std::size_t chars = i + 2 < b.size() ? 4 : i + 1 < b.size() ? 3 : 2;
    for (std::size_t k = 0; k < chars; ++k) out += kAlphabet[(v >> (18 - 6 * k)) & 63];
  }
  return out;
}

bool fromBase64(std::string_view s, std::vector<std::uint8_t>& out) {
  // A single leftover character holds six bits, too few for a byte.
  if (s.size() % 4 == 1) return false;
  std::uint32_t acc = 0;
  int bits = 0;
  for (char c : s) {
    int v = -1;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '-')
      v = 62;
    else if (c == '_')
      v = 63;
    if (v < 0) return false;
    acc = (acc << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // The cast keeps the lowest eight bits, so older bits still in acc do no harm. Bits left
      // over after the last character are dropped.
      out.push_back(static_cast<std::uint8_t>(acc >> bits));
    }
  }
  return true;
}

// 1.234 becomes 123. The limits come before the cast because converting a float that does not fit
// the integer is undefined. The negated comparison also catches NaN, which ends up at the lower
// limit.
std::int32_t hundredths(float v) {
  const float h = std::round(v * 100.0f);
  // A body flung off into the distance is still a number the code can hold.
  if (!(h > -1e9f)) return -1000000000;
  if (h > 1e9f) return 1000000000;
  return static_cast<std::int32_t>(h);
}

// One byte of version, four of day and four of frame count make the nine; the CRC takes four more
// at the end.
constexpr std::size_t kHeader = 9, kCheck = 4;

}  // namespace

void GhostPath::add(float wx, float wy) {
  // Both vectors grow together, as encode reads y by x's count.
  if (x.size() >= kMaxFrames) return;
  x.push_back(hundredths(wx));
  y.push_back(hundredths(wy));
}

std::string GhostPath::encode() const {
  std::vector<std::uint8_t> b;
  b.reserve(kHeader + x.size() * 3 + kCheck);
  b.push_back(kVersion);
  putU32(b, static_cast<std::uint32_t>(day));
  putU32(b, static_cast<std::uint32_t>(x.size()));
  std::int64_t px = 0, py = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    // Frames (100, 250) and (103, 248) are written as the moves 100, 250, 3, -2.
    putVarint(b, x[i] - px);
    putVarint(b, y[i] - py);
    px = x[i];
    py = y[i];
  }
  // The checksum is worked out before its own bytes are appended, so it covers the header and the
  // moves alone.
  putU32(b, crc32(b, b.size()));
  return toBase64(b);
}

std::variant<GhostPath, std::string> GhostPath::decode(std::string_view code, daily::Day forDay) {
  if (code.size() > kMaxCodeChars) return std::string("the ghost is too long to be one of ours");
  std::vector<std::uint8_t> b;
  if (!fromBase64(code, b)) return std::string("the ghost is not a ghost code (it has characters no code has)");
  if (b.size() < kHeader + kCheck) return std::string("the ghost is cut short");
  if (b[0] != kVersion) return "the ghost is from another version of the game (version " + std::to_string(b[0]) + ")";
  const std::size_t body = b.size() - kCheck;
  if (crc32(b, body) != getU32(b, body)) return std::string("the ghost is damaged (its check does not match)");
  GhostPath p;
  p.day = static_cast<daily::Day>(getU32(b, 1));
  if (p.day != forDay) {
    // Only a day within the calendar's range is put into the message as a date.
    const bool real = p.day >= daily::kFirstDay && p.day <= daily::kLastDay;
    return "the ghost is of another day's climb" + (real ? " (" + daily::formatDate(p.day) + ")" : std::string());
  }
  const std::uint32_t n = getU32(b, 5);
  // The count is tested before memory is reserved for it.
  if (n > kMaxFrames) return std::string("the ghost is too long to be one of ours");
  // Each frame takes two bytes at the least: the count must fit the bytes.
  if (static_cast<std::size_t>(n) * 2 > body - kHeader) return std::string("the ghost is cut short");
  p.x.reserve(n);
  p.y.reserve(n);
  std::size_t at = kHeader;
  std::int64_t px = 0, py = 0;
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
  for (std::uint32_t i = 0; i < n; ++i) {
    std::int64_t dx = 0, dy = 0;
    if (!getVarint(b, at, body, dx) || !getVarint(b, at, body, dy)) return std::string("the ghost is cut short");
    px += dx;
    py += dy;
    // Tested after every frame, so the 64-bit sums cannot overflow and the casts below keep their
    // value.
    if (px < lo || px > hi || py < lo || py > hi) return std::string("the ghost is damaged (a step out of bounds)");
    p.x.push_back(static_cast<std::int32_t>(px));
    p.y.push_back(static_cast<std::int32_t>(py));
  }
  // The moves must end exactly where the check begins.
  if (at != body) return std::string("the ghost is damaged (bytes after its last frame)");
  return p;
}

}  // namespace zibbly
