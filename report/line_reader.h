// Lines of a file in large reads: the file is never held whole, and no line is
// copied unless it straddles two reads.
#ifndef KORVELIN_REPORT_LINE_READER_H
#define KORVELIN_REPORT_LINE_READER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "report/byte_source.h"

class LineReader {
 public:
  // Bytes read at once; a line longer than this is given as overlong, not whole.
  static constexpr std::size_t kBlockSize = 1 << 20;

  enum class Kind {
    kComplete,  // ended by a line feed (not included)
    kTorn,      // the file ends without the line feed
    kOverlong,  // longer than kBlockSize: skipped up to its line feed
  };

  // Reads the lines of source, which must outlive this.
  explicit LineReader(ByteSource* source);

  // Sets *line and *kind to the next line; false at the end of the bytes. A
  // last line without its line feed is torn, unless the source was cut short
  // (ByteSource::CutShort): it is then not given at all. After a failed read,
  // error() is the errno and the end is reported.
  bool Next(std::string_view* line, Kind* kind);
  int error() const { return source_->error(); }

 private:
  bool Fill();

  ByteSource* source_;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;  // the first byte not yet handed out
  std::size_t end_ = 0;    // one past the last byte read
  bool eof_ = false;
  bool skipping_ = false;  // inside an overlong line, up to its line feed
};

#endif
