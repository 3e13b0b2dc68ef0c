/*
 * Reads the stored daily bests, last climb date and streak into memory, answers queries from them,
 * and turns a finished climb into a batch of writes. Bests are one text of entries joined by
 * semicolons, while ghosts sit in a small ring of slots and are decoded only when asked for.
 * Damaged entries are skipped on reading, so one bad entry does not lose the others.
 */
#include "shared/DailyRecords.hpp"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "shared/PrefKeys.hpp"

namespace zibbly {

namespace {

// The whole text must be a number that fits an int: "12x", an empty text and an overflowing value
// are all refused.
bool readInt(std::string_view t, int& out) {
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  return ec == std::errc{} && end == t.data() + t.size();
}

/// One "YYYY-MM-DD SCORE HEIGHT" entry; a damaged one reads as nothing.
std::optional<DailyRecords::Best> readEntry(std::string_view t) {
  const std::size_t a = t.find(' '), b = t.find(' ', a == std::string_view::npos ? a : a + 1);
  if (a == std::string_view::npos || b == std::string_view::npos) return std::nullopt;
  DailyRecords::Best best;
  const auto day = daily::parseDate(t.substr(0, a));
  if (!day || !readInt(t.substr(a + 1, b - a - 1), best.score) || !readInt(t.substr(b + 1), best.height))
    return std::nullopt;
  best.day = *day;
  return best;
}

// Dates kGhostSlots days apart share a slot, so a newer ghost replaces an older one; the day must
// not be negative.
const char* ghostSlot(daily::Day day) { return prefkeys::kGhost[day % prefkeys::kGhostSlots]; }

}  // namespace

DailyRecords::DailyRecords(const PrefStore& prefs) : prefs_(prefs) {
  const std::string list = prefs.getString(prefkeys::kDailyBests);
  std::string_view rest = list;
  while (!rest.empty()) {
    const std::size_t end = rest.find(';');
    // The first entry of a repeated date wins, which keeps one best per date.
    if (auto b = readEntry(rest.substr(0, end)))
      if (!best(b->day)) bests_.push_back(*b);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }
  std::sort(bests_.begin(), bests_.end(), [](const Best& l, const Best& r) { return l.day < r.day; });
  if (auto day = daily::parseDate(prefs.getString(prefkeys::kDailyLast))) {
    last_ = *day;
    streak_ = std::max(0, prefs.getInt(prefkeys::kDailyStreak));
  }
}

std::optional<DailyRecords::Best> DailyRecords::best(daily::Day day) const {
  for (const Best& b : bests_)
    if (b.day == day) return b;
  return std::nullopt;
}

std::optional<DailyRecords::Best> DailyRecords::bestOfAll() const {
  std::optional<Best> top;
  // The strict comparison over a list sorted by date lets the earliest date win a tie.
  for (const Best& b : bests_)
    if (!top || b.score > top->score) top = b;
  return top;
}

std::optional<GhostPath> DailyRecords::ghost(daily::Day day) const {
  const char* key = ghostSlot(day);
  if (!prefs_.has(key)) return std::nullopt;
  auto read = GhostPath::decode(prefs_.getString(key), day);
  if (auto* path = std::get_if<GhostPath>(&read)) return std::move(*path);
  return std::nullopt;
}

// Changes no member: the caller has to commit the returned writes, and this object goes on
// answering with what it read at construction.
PrefWrites DailyRecords::afterClimb(daily::Day today, int score, int height, const GhostPath& path) const {
  PrefWrites w;
  const std::optional<Best> old = best(path.day);
  // Height only breaks ties: score 900 at height 1200 replaces 900 at 1100, but never 901 at any
  // height.
  if (!old || score > old->score || (score == old->score && height > old->height)) {
    std::vector<Best> kept = bests_;
    std::erase_if(kept, [&](const Best& b) { return b.day == path.day; });
    kept.push_back({path.day, score, height});
    std::sort(kept.begin(), kept.end(), [](const Best& l, const Best& r) { return l.day < r.day; });
    // The oldest dates stand in front, so with 31 entries the first one goes.
    if (kept.size() > kDaysKept) kept.erase(kept.begin(), kept.end() - kDaysKept);
    std::string list;
    for (const Best& b : kept)
      list += (list.empty() ? "" : ";") + daily::formatDate(b.day) + " " + std::to_string(b.score) + " " +
              std::to_string(b.height);
    w.setString(prefkeys::kDailyBests, list);
    w.setString(ghostSlot(path.day), path.encode());
  }
  // Climbing another date's course can improve that date's best but leaves the streak alone.
  if (path.day == today) {
    w.setInt(prefkeys::kDailyStreak, daily::streakAfterClimb(today, last_, streak_));
    w.setString(prefkeys::kDailyLast, daily::formatDate(today));
  }
  return w;
}

}  // namespace zibbly
