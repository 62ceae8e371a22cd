#include "counter/hit_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "counter/guards.h"
#include "counter/hit_line_writer.h"
#include "counter/hit_log_files.h"
#include "counter/kept_values.h"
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

// <data root>counters/<name>.log, in path, which holds kHitLogPathSize bytes.
void ComposePath(char* path, const char* name, std::size_t name_length) {
  const char* root = korvelin::DataRoot();
  std::size_t at = strlen(root);
  memcpy(path, root, at);
  memcpy(path + at, kHitLogDirectory, LiteralLength(kHitLogDirectory));
  at += LiteralLength(kHitLogDirectory);
  memcpy(path + at, name, name_length);
  at += name_length;
  memcpy(path + at, kHitLogExtension, sizeof kHitLogExtension);  // with its zero byte
}

// The request's hit line, composed whole before it is written, since it may have to be
// written twice. Most lines fit the local area; a long referer is composed on the heap.
class HitLineText {
 public:
  explicit HitLineText(const CounterRequest& request) {
    date today;
    utime now;
    getdatetime(&today, &now);  // one reading: a hit at midnight gets the date of its time
    hit_line::HitLine line({static_cast<unsigned>(today.day), static_cast<unsigned>(today.month),
                            static_cast<unsigned>(today.year), now.hour, now.minute, now.second,
                            request.remote_addr, request.remote_host, request.forwarded_for,
                            request.referer});
    length_ = line.Length();
    text_ = local_;
    if (length_ > sizeof local_) {
      heap_.resize(length_);
      text_ = heap_.data();
    }
    line.Write(text_);
  }
  HitLineText(const HitLineText&) = delete;
  HitLineText& operator=(const HitLineText&) = delete;

  const char* text() const { return text_; }
  std::size_t length() const { return length_; }

 private:
  char local_[1024];
  std::string heap_;
  char* text_;
  std::size_t length_;
};

// Lines are appended without a lock, each with one write, which the kernel places at the
// end of the file whole and never interleaved with another's. Only a line cut short (a
// disk that filled up mid-line) is left without its line feed, and the next line is then
// glued onto it. So after the write, the byte before the line is read back: every write
// before it is finished by then, so that byte is final. When it is not a line feed, the
// line is written again, whole, on a line of its own: the hit is never lost in a glued
// line. Returns false when a write failed.
bool AppendHitLine(const HitLogFile& log, const HitLineText& line) {
  if (korvelin::AppendOnce(log.fd, line.text(), line.length()) != 0) return false;
  if (!log.readable) return true;
  off_t end = lseek(log.fd, 0, SEEK_CUR);
  off_t start = end - static_cast<off_t>(line.length());
  char before;
  if (start <= 0 || pread(log.fd, &before, 1, start - 1) != 1 || before == '\n') return true;
  return korvelin::AppendOnce(log.fd, line.text(), line.length()) == 0;
}
}  // namespace

void LogHit(const char* name, std::size_t name_length, const CounterRequest& full_request) {
  KeptValues kept(full_request);
  const CounterRequest& request = kept.request();
  korvelin::JournalContext journal = JournalContextOf(request);
  int cut = name_length < kCounterNameMax ? static_cast<int>(name_length) : kCounterNameMax;
  // A slash would lead the path out of the counters directory.
  if (memchr(name, '/', static_cast<std::size_t>(cut)) != nullptr) {
    korvelin::JournalFormatted(journal, kRefused, cut, name);
    return;
  }
  char path[kHitLogPathSize];
  ComposePath(path, name, static_cast<std::size_t>(cut));

  HitLogFile log;
  HitLogOpening opening = AcquireHitLog(path, &log);
  if (opening != HitLogOpening::kOpened) {
    // Only the operator opens a counter: a name nobody created is no failure.
    if (opening == HitLogOpening::kFailed) korvelin::JournalFormatted(journal, kCantOpen, path);
    return;
  }
  bool written = AppendHitLine(log, HitLineText(request));
  if (!ReleaseHitLog(&log, !written) || !written) korvelin::JournalFormatted(journal, kCantWrite, path);
}
