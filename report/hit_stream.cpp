#include "report/hit_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "korvelin/support/io.h"

namespace {
std::string Failure(const std::string& path, int error_number) {
  return "cannot read the hit log " + path + ": " + strerror(error_number);
}
}  // namespace

HitStream::HitStream(const LogFile* begin, const LogFile* end, ReadSummary* summary)
    : next_(begin), end_(end), summary_(summary) {}

HitStream::~HitStream() {
  if (fd_ >= 0) close(fd_);
}

// Opens the next file that is a regular file; false when none is left or on a
// failure. Anything else (a directory, a pipe that would wait for a writer, a
// dangling link) is skipped. A regular file is read no further than its size
// at the open: a link to a file under /proc or /sys (size 0, yet endless
// bytes) is an empty log, and what the counter appends meanwhile is for the
// next report.
bool HitStream::OpenNext() {
  while (next_ != end_) {
    const LogFile& file = *next_++;
    int fd = korvelin::OpenWithoutWaiting(file.path.c_str(), O_RDONLY);
    if (fd < 0 && (errno == ENOENT || errno == ELOOP || errno == ENXIO)) {
      ++summary_->not_files;
      continue;
    }
    if (fd < 0) {
      error_ = Failure(file.path, errno);
      return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      ++summary_->not_files;
      continue;
    }
    ++summary_->logs;
    file_ = &file;
    fd_ = fd;
    ByteSource* source = &bytes_.emplace(fd, static_cast<uint64_t>(st.st_size));
    if (file.name.compressed) source = &inflated_.emplace(source);
    reader_.emplace(source);
    return true;
  }
  return false;
}

// Ends the reading of the file, counting what it held that was not hits;
// false when it could not be read.
bool HitStream::CloseFile() {
  int read_error = reader_->error();
  bool damaged = inflated_ && inflated_->damaged();
  reader_.reset();
  inflated_.reset();
  bytes_.reset();
  close(fd_);
  fd_ = -1;
  if (read_error != 0) {
    error_ = Failure(file_->path, read_error);
    return false;
  }
  summary_->malformed_lines += malformed_;
  if (malformed_ > 0) ++summary_->damaged_logs;
  malformed_ = 0;
  if (damaged) summary_->cut_short.push_back(file_->path);
  return true;
}

bool HitStream::Next(Hit* hit) {
  std::string_view line;
  LineReader::Kind kind;
  for (;;) {
    if (!reader_ && !OpenNext()) return false;
    while (reader_->Next(&line, &kind)) {
      if (kind == LineReader::Kind::kComplete && parser_.Parse(line, hit)) return true;
      ++malformed_;
    }
    if (!CloseFile()) return false;
  }
}
