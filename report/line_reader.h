// Lines of a file in large reads: the file is never held whole, and no line is
// copied unless it straddles two reads.
#ifndef KORVELIN_REPORT_LINE_READER_H
#define KORVELIN_REPORT_LINE_READER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class LineReader {
 public:
  // Bytes read at once; a line longer than this is given as overlong, not whole.
  static constexpr std::size_t kBlockSize = 1 << 20;

  enum class Kind {
    kComplete,  // ended by a line feed (not included)
    kTorn,      // the file ends without the line feed
    kOverlong,  // longer than kBlockSize: skipped up to its line feed
  };

  // Reads the open descriptor fd from its current offset, no further than
  // limit bytes: the size the file had when it was opened. A file under /proc
  // or /sys says 0 and may give bytes without end, and lines appended after
  // the open are for the next reading.
  LineReader(int fd, uint64_t limit);

  // Sets *line and *kind to the next line; false at the end of the file or of
  // the limit. A last line that the limit cuts while the file has grown past
  // it was being appended as the file was opened: it is not given at all, and
  // the next reading finds it whole. After a failed read, error() is the errno
  // and the end is reported.
  bool Next(std::string_view* line, Kind* kind);
  int error() const { return error_; }

 private:
  bool Fill();
  bool GrewPastLimit() const;

  int fd_;
  const uint64_t limit_;
  uint64_t unread_;  // bytes left before the limit
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;  // the first byte not yet handed out
  std::size_t end_ = 0;    // one past the last byte read
  bool eof_ = false;
  bool skipping_ = false;  // inside an overlong line, up to its line feed
  int error_ = 0;
};

#endif
