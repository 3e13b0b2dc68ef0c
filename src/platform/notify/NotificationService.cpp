/*
 * Keeps channels and pending reminders in book_, backed by a file that other launches may also
 * write. A change reads the file again with reload(), edits book_ and writes the whole of it back
 * with persist(). After a failed write unsaved_ is set, and reload() leaves book_ alone until a
 * write succeeds. send() only stores a reminder; presentDue(), reached from frameEnd(), runs once
 * per service, folds everything due into one notification and passes it to options_.present.
 */
#include "platform/notify/NotificationService.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>

#include "platform/notify/DetachedProcess.hpp"
#include "platform/notify/LocalTime.hpp"

namespace zibbly {

namespace {

// Where a damaged file goes: beside it, named by the time it was found.
std::filesystem::path asideName(const std::filesystem::path& file, std::chrono::system_clock::time_point now) {
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::filesystem::path aside = file;
  aside += std::string(".damaged-") + stamp;
  std::error_code ec;
  // Two damaged files found within the same second would share a name, so the later ones get -1,
  // -2 and so on. If exists() fails it returns false, which ends the search.
  for (int n = 1; std::filesystem::exists(aside, ec); ++n) {
    aside = file;
    aside += std::string(".damaged-") + stamp + "-" + std::to_string(n);
  }
  return aside;
}

}  // namespace

NotificationService::NotificationService(Options options, std::shared_ptr<spdlog::logger> log)
    : options_(std::move(options)), log_(std::move(log)) {
  if (!options_.present) {
    // The callback holds its own share of the logger and does not refer to this service.
    auto logger = log_;
    options_.present = [logger](const ScheduledNotification& n, const std::filesystem::path& icon) {
      notifyDesktop(n, icon, *logger);
    };
  }
  // Returns only after present has been filled in, so a memory-only service can still show
  // reminders.
  if (options_.memoryOnly) return;
  reload();
  removeStaleTemporaries();
}

NotificationService::~NotificationService() = default;

std::filesystem::path NotificationService::fileIn(const std::filesystem::path& dataDir) {
  return dataDir / "reminders.txt";
}

// Every time test here goes through this method, so options_.now can replace the clock throughout.
std::chrono::system_clock::time_point NotificationService::now() const {
  return options_.now ? options_.now() : std::chrono::system_clock::now();
}

std::chrono::local_seconds NotificationService::localNow() const {
  return localtime::toLocal(std::chrono::floor<std::chrono::seconds>(now()));
}

void NotificationService::removeStaleTemporaries() {
  // A write takes milliseconds; one whose temporary file is this old was cut
  // short by a kill, and no one is coming back for it.
  constexpr std::chrono::seconds kStale{30};
  const int removed = ReminderFile::removeStaleTemporaries(fileIn(options_.dataDir), kStale);
  if (removed > 0) log_->info("removed {} temporary reminder file(s) left by an interrupted write", removed);
}

// True means book_ now stands for what is on disk and may be written back. False means it was left
// as it was; callers then write only if unsaved_ explains the refusal.
bool NotificationService::reload() {
  // What this launch could not write is newer than the file: keep it.
  if (unsaved_) return false;
  const std::filesystem::path file = fileIn(options_.dataDir);
  ReminderFile read;
  std::string error;
  switch (ReminderFile::read(file, read, &error)) {
    case ReminderFile::ReadStatus::Ok:
    // A missing file is the normal state before the first write and gives an empty book.
    case ReminderFile::ReadStatus::Missing: book_ = std::move(read); return true;
    case ReminderFile::ReadStatus::Unreadable:
      log_->error("cannot read the reminders file {}: {}", file.string(), error);
      // The file may be intact and only out of reach for now, so it is neither moved nor replaced.
      return false;
    case ReminderFile::ReadStatus::Malformed: break;
  }
  // Keep the damaged file for whoever wants to look at it; start afresh.
  const std::filesystem::path aside = asideName(file, now());
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  if (ec)
    log_->error("the reminders file {} is damaged ({}) and cannot be moved aside: {}; starting a fresh one",
                file.string(), error, ec.message());
  else
    log_->warn("the reminders file {} is damaged ({}); moved it to {} and started a fresh one", file.string(), error,
               aside.string());
  book_ = {};
  // Writes the empty book at once. If that fails, unsaved_ records it, and the result is still
  // true because book_ is valid.
  persist();
  return true;
}

bool NotificationService::persist() {
  if (options_.memoryOnly) return true;
  std::string error;
  if (ReminderFile::writeAtomically(fileIn(options_.dataDir), book_.serialise(), &error)) {
    unsaved_ = false;
    return true;
  }
  // Logs only the first of a run of failures; a successful write clears unsaved_ and so arms the
  // message again.
  if (!unsaved_)
    log_->error("cannot save the reminders in {} ({}); reminders scheduled now are kept for this launch only",
                options_.dataDir.string(), error);
  unsaved_ = true;
  return false;
}

void NotificationService::registerChannel(const NotificationChannel& channel) {
  if (channel.id.empty()) {
    log_->warn("notification channel without an id ignored");
    return;
  }
  NotificationChannel c = channel;
  if (c.importance < 0 || c.importance > 4) {
    log_->warn("notification channel {}: importance {} is outside 0..4", c.id, c.importance);
    // An importance of 7 becomes 4 and -1 becomes 0, which turns the channel off.
    c.importance = std::clamp(c.importance, 0, 4);
  }
  // Another launch may have written since; a file we cannot read is not ours to replace.
  const bool writable = options_.memoryOnly || reload() || unsaved_;
  // An id appears once in the book: registering it again replaces the earlier entry. This happens
  // in memory even when the file may not be written.
  auto it = std::find_if(book_.channels.begin(), book_.channels.end(), [&](auto& x) { return x.id == c.id; });
  if (it != book_.channels.end())
    *it = c;
  else
    book_.channels.push_back(c);
  if (writable) persist();
}

void NotificationService::send(const Notification& n, const std::string& channelId) {
  // Scheduling problems are logged here rather than thrown into the game code that sent the
  // notification.
  try {
    // Writing is allowed when there is no file, when it has just been read, or when book_ holds
    // unsaved changes. In the last case persist() below also retries the earlier ones.
    const bool writable = options_.memoryOnly || reload() || unsaved_;
    const bool known =
        std::any_of(book_.channels.begin(), book_.channels.end(), [&](auto& c) { return c.id == channelId; });
    if (!known) {
      log_->warn("notification '{}' dropped: no channel '{}' is registered", n.title, channelId);
      return;
    }
    ScheduledNotification s{n.title, n.text, n.smallIcon, channelId, localtime::toSys(n.fireTime)};
    // Added before persist(), since that writes the book as a whole.
    book_.pending.push_back(s);
    if (!writable || !persist()) {
      log_->error("reminder '{}' for {} is not scheduled: it cannot be saved", n.title,
                  localtime::formatMinutes(n.fireTime));
      return;
    }
    log_->info("reminder scheduled for {} on {}: {}", localtime::formatMinutes(n.fireTime), channelId, n.title);
  } catch (const std::exception& e) {
    log_->error("cannot schedule notification '{}': {}", n.title, e.what());
  }
}

std::filesystem::path NotificationService::iconFile(const std::string& name) const {
  // Icon names are resource names, never paths.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return {};
  // The SVG is preferred: "icon_0" tries icon_0.svg, then icon_0.png. The empty path returned when
  // neither exists makes notifyDesktop() leave the icon out.
  for (const char* ext : {".svg", ".png"}) {
    std::filesystem::path p = options_.iconDir / (name + ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(p, ec)) return p;
  }
  return {};
}

void NotificationService::frameEnd(Engine&) {
  if (options_.presentDue) presentDue();
}

void NotificationService::presentDue() {
  if (presented_) return;
  // Set before the work starts, so a failure is not repeated on every following frame.
  presented_ = true;
  const bool writable = options_.memoryOnly || reload();
  const auto moment = std::chrono::floor<std::chrono::seconds>(now());
  // A reminder whose channel is not in the book counts as on; only a registered importance of 0
  // silences it.
  auto channelOff = [&](const ScheduledNotification& n) {
    auto c = std::find_if(book_.channels.begin(), book_.channels.end(), [&](auto& x) { return x.id == n.channelId; });
    return c != book_.channels.end() && c->importance == 0;
  };
  std::vector<ScheduledNotification> later;
  // These point into book_.pending, which must stay unchanged until the summary has been copied
  // out.
  std::vector<const ScheduledNotification*> due;
  int stale = 0, silenced = 0;
  for (const auto& n : book_.pending) {
    // At 10:00:00 a reminder for 10:00:01 waits and one for 10:00:00 is due. One exactly kLongPast
    // old is still shown; a second older is stale.
    if (n.fireAt > moment)
      later.push_back(n);
    else if (n.fireAt < moment - kLongPast)
      ++stale;
    else if (channelOff(n))
      ++silenced;
    else
      due.push_back(&n);
  }
  // Nothing has come due, so the file is not rewritten.
  if (later.size() == book_.pending.size()) return;
  if (stale > 0)
    log_->info("{} reminder(s) more than {} hours past their time dropped unseen", stale, kLongPast.count());
  if (silenced > 0) log_->info("{} reminder(s) not shown: their channel is off", silenced);
  if (!due.empty()) {
    // One notification for them all: the latest (of equals, the last sent)
    // says what there is to say.
    const ScheduledNotification* last = due.front();
    for (const ScheduledNotification* n : due)
      if (n->fireAt >= last->fireAt) last = n;
    ScheduledNotification summary = *last;
    // With three due, the text of the latest gets " (3 reminders)" added.
    if (due.size() > 1) summary.text += " (" + std::to_string(due.size()) + " reminders)";
    log_->info("reminder: {}: {}", summary.title, summary.text);
    try {
      options_.present(summary, iconFile(summary.smallIcon));
    } catch (const std::exception& e) {
      log_->warn("reminder '{}' could not be shown on the desktop: {}", summary.title, e.what());
    }
    shownAtLaunch_ = static_cast<int>(due.size());
  }
  // Due, stale and silenced reminders all leave the book here, even when present threw, so none is
  // tried again from this book.
  book_.pending = std::move(later);
  if (writable) persist();
}

void NotificationService::notifyDesktop(const ScheduledNotification& n, const std::filesystem::path& icon,
                                        spdlog::logger& log) {
  const auto program = findProgram("notify-send");
  if (!program) {
    log.debug("notify-send is not installed; the reminder is only logged");
    return;
  }
  std::vector<std::string> args{"--app-name=Zibbly"};
  if (!icon.empty()) args.insert(args.end(), {"--icon", icon.string()});
  // "--" ends the options: a title that starts with a dash stays a title.
  args.insert(args.end(), {"--", n.title, n.text});
  std::string error;
  // Success means that notify-send was started, not that the notification appeared.
  if (!spawnDetached(*program, args, &error)) log.warn("cannot run notify-send: {}", error);
}

}  // namespace zibbly
