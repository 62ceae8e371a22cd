// Where the line reader's bytes come from: a hit log as it lies on disk, or a
// rotated one that gzip compressed (gzip_bytes.h).
#ifndef KORVELIN_REPORT_BYTE_SOURCE_H
#define KORVELIN_REPORT_BYTE_SOURCE_H

#include <cstddef>
#include <cstdint>

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads at most size bytes into buffer; how many, 0 at the end. A failed
  // read also ends the bytes, with error() then the errno.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // At the end: whether the bytes stop inside a line that is not theirs to
  // finish, so the reader leaves that last line out instead of calling it torn.
  virtual bool CutShort() const = 0;
  int error() const { return error_; }

 protected:
  int error_ = 0;
};

// The open descriptor fd from its current offset, no further than limit bytes:
// the size the file had when it was opened. A file under /proc or /sys says 0
// and may give bytes without end, and lines appended after the open are for
// the next reading.
class FileBytes : public ByteSource {
 public:
  FileBytes(int fd, uint64_t limit);
  std::size_t Read(char* buffer, std::size_t size) override;
  // The file has grown past the limit: its last line was being appended as the
  // file was opened, and the next reading finds it whole.
  bool CutShort() const override;

 private:
  int fd_;
  const uint64_t limit_;
  uint64_t unread_;  // bytes left before the limit
};

#endif
