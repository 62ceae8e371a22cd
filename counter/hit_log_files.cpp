#include "counter/hit_log_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "counter/guards.h"
#include "korvelin/support/io.h"

namespace {

// Logs kept open by one thread; the name after the last is dropped first. A thread
// has a descriptor of its own for each log, since the line's position is read back
// from the descriptor's offset after the write.
constexpr int kKeptMax = 16;

struct KeptLog {
  std::string path;
  int fd = -1;
  bool readable = false;
  dev_t device = 0;
  ino_t inode = 0;
  long checked = -1;        // the second the name was last seen to lead to this file
  unsigned generation = 0;  // the reopen this descriptor was opened after
};

class KeptLogs {
 public:
  KeptLogs() = default;
  KeptLogs(const KeptLogs&) = delete;
  KeptLogs& operator=(const KeptLogs&) = delete;
  ~KeptLogs() {
    for (KeptLog& log : logs_) Drop(&log);
  }

  KeptLog* Find(const char* path) {
    for (KeptLog& log : logs_)
      if (log.fd >= 0 && log.path == path) return &log;
    return nullptr;
  }
  KeptLog* FindByDescriptor(int fd) {
    for (KeptLog& log : logs_)
      if (log.fd == fd) return &log;
    return nullptr;
  }
  // A free slot, or else the one whose turn it is to be given up.
  KeptLog* Slot() {
    for (KeptLog& log : logs_)
      if (log.fd < 0) return &log;
    KeptLog* log = &logs_[next_];
    next_ = (next_ + 1) % kKeptMax;
    Drop(log);
    return log;
  }
  static void Drop(KeptLog* log) {
    if (log->fd >= 0) close(log->fd);
    log->fd = -1;
  }

 private:
  KeptLog logs_[kKeptMax];
  int next_ = 0;
};

thread_local KeptLogs kept_logs;
std::atomic<bool> keep_open{false};
std::atomic<unsigned> reopen_generation{0};

// The coarse clock costs no system call; its seconds only have to tell when one has passed.
long CurrentSecond() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<long>(now.tv_sec);
}

// The log is opened for reading too, so the byte before a line can be looked at; a log
// the server may write but not read is still written, without that look.
HitLogOpening Open(const char* path, HitLogFile* file, struct stat* st) {
  int flags = O_APPEND | (kKnownCountersOnly ? 0 : O_CREAT);
  int fd = korvelin::OpenWithoutWaiting(path, O_RDWR | flags);
  file->readable = fd >= 0;
  if (fd < 0 && errno == EACCES) fd = korvelin::OpenWithoutWaiting(path, O_WRONLY | flags);
  if (fd < 0) return kKnownCountersOnly && errno == ENOENT ? HitLogOpening::kMissing
                                                           : HitLogOpening::kFailed;
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    close(fd);
    errno = EINVAL;
    return HitLogOpening::kFailed;
  }
  file->fd = fd;
  file->kept = false;
  return HitLogOpening::kOpened;
}

// Whether the kept descriptor is still the log the name leads to: not after a reopen,
// and the name looked at again once a second, so a log moved aside is left within one.
bool StillCurrent(KeptLog* log, long second) {
  if (log->generation != reopen_generation.load(std::memory_order_relaxed)) return false;
  if (log->checked == second) return true;
  struct stat st;
  if (stat(log->path.c_str(), &st) != 0 || st.st_dev != log->device || st.st_ino != log->inode)
    return false;
  log->checked = second;
  return true;
}

HitLogOpening AcquireKept(const char* path, HitLogFile* file) {
  long second = CurrentSecond();
  KeptLog* log = kept_logs.Find(path);
  if (log != nullptr && StillCurrent(log, second)) {
    *file = {log->fd, log->readable, true};
    return HitLogOpening::kOpened;
  }
  if (log != nullptr) KeptLogs::Drop(log);
  unsigned generation = reopen_generation.load(std::memory_order_relaxed);
  struct stat st;
  HitLogOpening opening = Open(path, file, &st);
  if (opening != HitLogOpening::kOpened) return opening;
  log = kept_logs.Slot();
  log->path = path;
  log->fd = file->fd;
  log->readable = file->readable;
  log->device = st.st_dev;
  log->inode = st.st_ino;
  log->checked = second;
  log->generation = generation;
  file->kept = true;
  return HitLogOpening::kOpened;
}

}  // namespace

HitLogOpening AcquireHitLog(const char* path, HitLogFile* file) {
  if (keep_open.load(std::memory_order_relaxed)) return AcquireKept(path, file);
  struct stat st;
  return Open(path, file, &st);
}

bool ReleaseHitLog(HitLogFile* file, bool failed) {
  if (!file->kept) return korvelin::AppendClose(file->fd) == 0;
  if (failed) {
    if (KeptLog* log = kept_logs.FindByDescriptor(file->fd)) KeptLogs::Drop(log);
  }
  return true;
}

void KeepHitLogsOpen(bool keep) { keep_open.store(keep, std::memory_order_relaxed); }

void ReopenHitLogs() { reopen_generation.fetch_add(1, std::memory_order_relaxed); }
