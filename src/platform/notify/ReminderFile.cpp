/*
 * Turns channels and pending notifications into lines of tab-separated, escaped fields and back,
 * and moves that text to and from disk. Parsing undoes the writing in reverse: cut into lines, cut
 * at tabs, then resolve the escapes, which works because an escaped field holds no raw tab or line
 * break. The first fault ends a parse with no result. Reading sorts failures into statuses the
 * caller can act on; writing makes the folder, then leaves the replacement to writeFileAtomically.
 */
#include "platform/notify/ReminderFile.hpp"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/files/AtomicFile.hpp"
#include "platform/notify/LocalTime.hpp"

namespace zibbly {

namespace {

// parse compares the whole first line with this, so any change to it makes files already on disk
// Malformed.
constexpr std::string_view kHeader = "zibbly-reminders 1";

// The backslash is escaped along with the separators, or a text holding a backslash and an n would
// come back as a line break. A carriage return is escaped too, because parse strips a raw one from
// the end of a line.
std::string escape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::optional<std::string> unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i == s.size()) return std::nullopt;
    switch (s[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

// N tabs give N + 1 fields and empty ones are kept, so a channel without a description still has
// its 4. The views point into the caller's text.
std::vector<std::string_view> split(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return out;
    start = tab + 1;
  }
}

bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

std::string ReminderFile::serialise() const {
  std::string out(kHeader);
  out += '\n';
  // Importance is written as it stands, while parse refuses a whole file for one outside 0 to 4:
  // it must be in range before it gets here.
  for (const auto& c : channels)
    out += "channel\t" + escape(c.id) + '\t' + escape(c.name) + '\t' + escape(c.description) + '\t' +
           std::to_string(c.importance) + '\n';
  for (const auto& n : pending)
    out += "notification\t" + localtime::formatUtc(n.fireAt) + '\t' + escape(n.channelId) + '\t' + escape(n.smallIcon) +
           '\t' + escape(n.title) + '\t' + escape(n.text) + '\n';
  return out;
}

std::optional<ReminderFile> ReminderFile::parse(std::string_view text, std::string* error) {
  ReminderFile file;
  std::size_t lineNo = 0, start = 0;
  bool sawHeader = false;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // edited on another system
    start = end + 1;
    ++lineNo;
    auto bad = [&](const std::string& why) {
      fail(error, "line " + std::to_string(lineNo) + ": " + why);
      return std::nullopt;
    };
    // The header must be the very first line: a blank line before it is refused, whereas blank
    // lines after it are skipped.
    if (!sawHeader) {
      if (line != kHeader) return bad("not a reminders file");
      sawHeader = true;
      continue;
    }
    if (line.empty()) continue;
    const auto fields = split(line);
    std::vector<std::string> v;
    for (std::size_t i = 1; i < fields.size(); ++i) {
      auto u = unescape(fields[i]);
      if (!u) return bad("bad escape");
      v.push_back(std::move(*u));
    }
    if (fields[0] == "channel") {
      if (v.size() != 4) return bad("a channel has 4 fields");
      int importance = -1;
      const auto [p, ec] = std::from_chars(v[3].data(), v[3].data() + v[3].size(), importance);
      // from_chars stops at the first character it cannot use: "3x" gives 3 with p short of the
      // end, so p is checked too.
      if (ec != std::errc{} || p != v[3].data() + v[3].size() || importance < 0 || importance > 4)
        return bad("importance must be 0 to 4");
      if (v[0].empty()) return bad("a channel needs an id");
      file.channels.push_back({v[0], v[1], v[2], importance});
    } else if (fields[0] == "notification") {
      if (v.size() != 5) return bad("a notification has 5 fields");
      auto at = localtime::parseUtc(v[0]);
      if (!at) return bad("bad fire time '" + v[0] + "'");
      // The line holds time, channel, icon, title, text; the struct takes title, text, icon,
      // channel, time.
      file.pending.push_back({v[3], v[4], v[2], v[1], *at});
    } else {
      return bad("unknown record '" + std::string(fields[0]) + "'");
    }
  }
  if (!sawHeader) {
    fail(error, "empty file");
    return std::nullopt;
  }
  return file;
}

ReminderFile::ReadStatus ReminderFile::read(const std::filesystem::path& path, ReminderFile& out, std::string* error) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    // A folder on the way that is missing, or is a file, means no file either.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
      fail(error, ec.message());
      return ReadStatus::Unreadable;
    }
    // Only Missing and Ok touch out; after the other results it keeps what the caller had.
    out = {};
    return ReadStatus::Missing;
  }
  if (!std::filesystem::is_regular_file(status)) {
    fail(error, "not a regular file");
    return ReadStatus::Malformed;
  }
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    fail(error, ec.message());
    return ReadStatus::Unreadable;
  }
  if (size > kMaxBytes) {
    fail(error, "too big (" + std::to_string(size) + " bytes)");
    return ReadStatus::Malformed;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fail(error, std::strerror(errno));
    return ReadStatus::Unreadable;
  }
  std::ostringstream buf;
  // An empty file inserts nothing, which sets failbit on buf but not on in; parse then gets an
  // empty text and the result is Malformed.
  buf << in.rdbuf();
  if (in.bad()) {
    fail(error, "read error");
    return ReadStatus::Unreadable;
  }
  auto parsed = parse(buf.str(), error);
  if (!parsed) return ReadStatus::Malformed;
  out = std::move(*parsed);
  return ReadStatus::Ok;
}

int ReminderFile::removeStaleTemporaries(const std::filesystem::path& file, std::chrono::seconds minAge) {
  namespace fs = std::filesystem;
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const std::string name = file.filename().string();
  const auto cutoff = fs::file_time_type::clock::now() - minAge;
  int removed = 0;
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code e2;
    if (!isAtomicTemporary(it->path().filename().string(), name, "") || !it->is_regular_file(e2)) continue;
    // last_write_time returns the earliest possible time when it fails, which would pass as old,
    // so e2 is checked before the file is removed. A younger temporary may belong to a write still
    // running.
    if (it->last_write_time(e2) < cutoff && !e2 && fs::remove(it->path(), e2)) ++removed;
  }
  return removed;
}

bool ReminderFile::writeAtomically(const std::filesystem::path& file, std::string_view text, std::string* error) {
  const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return fail(error, "cannot create " + dir.string() + ": " + ec.message());
  return writeFileAtomically(file, AtomicWrite{}, text, error);
}

}  // namespace zibbly
