// One counter's log in one counters directory: its generations read one after
// another, oldest first, as one stream of hits in the order they were written.
#ifndef KORVELIN_REPORT_HIT_STREAM_H
#define KORVELIN_REPORT_HIT_STREAM_H

#include <cstdint>
#include <optional>
#include <string>

#include "report/byte_source.h"
#include "report/gzip_bytes.h"
#include "report/hit_line.h"
#include "report/read_scope.h"
#include "report/line_reader.h"
#include "report/log_files.h"

class HitStream {
 public:
  // Reads the files [begin, end), which must outlive this, telling summary
  // what was read and skipped.
  HitStream(const LogFile* begin, const LogFile* end, ReadSummary* summary);
  ~HitStream();
  HitStream(const HitStream&) = delete;
  HitStream& operator=(const HitStream&) = delete;

  // Sets *hit to the next hit; its texts point into the stream's buffer until
  // the next call. False at the end, or on a file that cannot be read, with
  // error() naming it.
  bool Next(Hit* hit);
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  bool OpenNext();
  bool CloseFile();

  const LogFile* next_;
  const LogFile* const end_;
  ReadSummary* summary_;
  const LogFile* file_ = nullptr;  // the file being read
  int fd_ = -1;
  std::optional<FileBytes> bytes_;
  std::optional<GzipBytes> inflated_;
  std::optional<LineReader> reader_;
  HitParser parser_;
  uint64_t malformed_ = 0;  // lines of the file being read that are no hits
  std::string error_;
};

#endif
