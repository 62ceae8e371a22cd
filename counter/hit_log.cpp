#include "counter/hit_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "counter/guards.h"
#include "counter/hit_line_format.h"
#include "korvelin/base/strings.h"
#include "korvelin/support/clock.h"
#include "korvelin/support/data_root.h"
#include "korvelin/support/io.h"
#include "korvelin/support/journal.h"

namespace {
using korvelin::LiteralLength;

constexpr int kCounterNameMax = 50;
constexpr char kHitLogDirectory[] = "counters/";
constexpr char kHitLogExtension[] = ".log";
// How long a hit waits for the log's lock before it writes without it.
constexpr int kLockTries = 500;
constexpr timespec kLockPause = {0, 200 * 1000};  // 0.2 ms: 0.1 s in all
constexpr std::size_t kHitLogPathSize = korvelin::kDataRootMax + LiteralLength(kHitLogDirectory) +
                                        kCounterNameMax + LiteralLength(kHitLogExtension) + 1;

// The journal's messages about a hit log; the longest path fits every one of them whole.
constexpr char kCantOpen[] = "Can't open file %s (\"a\")";
constexpr char kCantWrite[] = "Can't write file %s (\"a\")";
constexpr char kRefused[] = "Refused counter name %.*s (it contains a slash)";
static_assert(LiteralLength(kCantWrite) - LiteralLength("%s") + kHitLogPathSize <=
                  korvelin::kJournalMessageSize,
              "the journal's messages must hold the hit log's path");

// Whom the journal's entries about the request are for: its script and its client.
korvelin::JournalContext JournalContextOf(const CounterRequest& request) {
  return {request.script_name, request.remote_addr, request.remote_host, request.forwarded_for};
}

// A value as the hit line holds it: on one line, and an absent one as the layout says.
korvelin::OneLine Logged(const char* value) {
  return korvelin::OneLine(value != nullptr ? value : hit_line::kAbsent);
}

// The hit log is opened for reading too, so its last byte can be looked at; a log the
// server may write but not read is still written, without that look. Whether it is a
// regular file is told by the one fstat taken under the lock (Inspect), since each
// system call counts at FastCGI rates.
int OpenHitLog(const char* path) {
  int flags = O_APPEND | (kKnownCountersOnly ? 0 : O_CREAT);
  int fd = korvelin::OpenWithoutWaiting(path, O_RDWR | flags);
  if (fd < 0 && errno == EACCES) fd = korvelin::OpenWithoutWaiting(path, O_WRONLY | flags);
  return fd;
}

// The lock orders the counter's own hits; readers and the line's single write need
// none. Anyone who may read the log may also lock it, so the wait is bounded: a hit
// is never held up for long, and without the lock the worst outcome is that a hit
// being written by another request looks torn and the next line starts empty.
void LockBriefly(int fd) {
  for (int attempt = 0; attempt < kLockTries; ++attempt) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR)) return;
    nanosleep(&kLockPause, nullptr);
  }
}

enum class HitLogState { kWhole, kTorn, kNotRegular };

// A line cut short by a full disk has no line feed: the next hit must start a line of
// its own rather than finish that one. Called under the log's lock, since the file's
// size grows page by page while another hit is being written, and that hit's unfinished
// end would look like a torn line.
HitLogState Inspect(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return HitLogState::kNotRegular;
  char last;
  bool torn = st.st_size > 0 && pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n';
  return torn ? HitLogState::kTorn : HitLogState::kWhole;
}

// The whole line, with the line feed that mends a torn line in front of it when one is
// needed, goes out in one write.
int AppendHitLine(int fd, bool mend, const CounterRequest& request) {
  date today;
  utime now;
  getdatetime(&today, &now);  // one reading: a hit at midnight gets the date of its time
  using hit_line::kOtherDigits, hit_line::kYearDigits, hit_line::kPadWidth;
  return korvelin::AppendFormatted(
      fd, hit_line::kFormat.data(), mend ? "\n" : "", kOtherDigits, today.day, kOtherDigits,
      today.month, kYearDigits, today.year, kOtherDigits, now.hour, kOtherDigits, now.minute,
      kOtherDigits, now.second, kPadWidth, Logged(request.remote_addr).c_str(), kPadWidth,
      Logged(request.remote_host).c_str(), kPadWidth, Logged(request.forwarded_for).c_str(),
      Logged(request.referer).c_str());
}
}  // namespace

void LogHit(const char* name, std::size_t name_length, const CounterRequest& request) {
  korvelin::JournalContext journal = JournalContextOf(request);
  int cut = name_length < kCounterNameMax ? static_cast<int>(name_length) : kCounterNameMax;
  // A slash would lead the path out of the counters directory.
  if (memchr(name, '/', static_cast<std::size_t>(cut)) != nullptr) {
    korvelin::JournalFormatted(journal, kRefused, cut, name);
    return;
  }
  char path[kHitLogPathSize];
  snprintf(path, sizeof path, "%s%s%.*s%s", korvelin::DataRoot(), kHitLogDirectory, cut, name,
           kHitLogExtension);

  int fd = OpenHitLog(path);
  if (fd < 0) {
    // Only the operator opens a counter: a name nobody created is no failure.
    if (!(kKnownCountersOnly && errno == ENOENT)) korvelin::JournalFormatted(journal, kCantOpen, path);
    return;
  }
  LockBriefly(fd);
  HitLogState state = Inspect(fd);
  if (state == HitLogState::kNotRegular) {
    close(fd);
    korvelin::JournalFormatted(journal, kCantOpen, path);
    return;
  }
  int written = AppendHitLine(fd, state == HitLogState::kTorn, request);
  if (korvelin::AppendClose(fd) != 0 || written != 0)
    korvelin::JournalFormatted(journal, kCantWrite, path);
}
