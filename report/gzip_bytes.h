// The bytes of a hit log that logrotate compressed with gzip, inflated as they
// are read (zlib). Only counter-report links zlib: the library, the counter and
// the server modules need nothing beyond libc.
#ifndef KORVELIN_REPORT_GZIP_BYTES_H
#define KORVELIN_REPORT_GZIP_BYTES_H

#include <zlib.h>

#include <memory>

#include "report/byte_source.h"

class GzipBytes : public ByteSource {
 public:
  // Inflates the bytes of compressed, which must outlive this.
  explicit GzipBytes(ByteSource* compressed);
  ~GzipBytes() override;
  GzipBytes(const GzipBytes&) = delete;
  GzipBytes& operator=(const GzipBytes&) = delete;

  std::size_t Read(char* buffer, std::size_t size) override;
  // A damaged stream ends where the damage starts, most likely inside a line.
  bool CutShort() const override { return damaged_; }
  // The compressed bytes are corrupt, not gzip at all, or end before the
  // stream does (a file cut short, or one gzip was still writing).
  bool damaged() const { return damaged_; }

 private:
  bool Refill();

  static constexpr std::size_t kInputSize = 64 << 10;
  ByteSource* compressed_;
  z_stream stream_{};
  std::unique_ptr<unsigned char[]> input_;
  bool ready_ = false;         // inflate was set up
  bool member_ended_ = false;  // the last gzip member ended: the bytes may end here
  bool finished_ = false;
  bool damaged_ = false;
};

#endif
