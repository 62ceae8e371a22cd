#include "report/gzip_bytes.h"

#include <algorithm>
#include <cerrno>
#include <climits>

namespace {
// inflate's window bits for a gzip stream (its header and trailer), not zlib's own format.
constexpr int kGzipWindowBits = 16 + MAX_WBITS;
}  // namespace

GzipBytes::GzipBytes(ByteSource* compressed)
    : compressed_(compressed), input_(std::make_unique_for_overwrite<unsigned char[]>(kInputSize)) {
  ready_ = inflateInit2(&stream_, kGzipWindowBits) == Z_OK;
  if (!ready_) {
    error_ = ENOMEM;
    finished_ = true;
  }
}

GzipBytes::~GzipBytes() {
  if (ready_) inflateEnd(&stream_);
}

// More compressed bytes; false at their end, which is clean only right after a
// gzip member ended (an empty file has none, so it is damaged too).
bool GzipBytes::Refill() {
  std::size_t got = compressed_->Read(reinterpret_cast<char*>(input_.get()), kInputSize);
  if (got == 0) {
    error_ = compressed_->error();
    damaged_ = error_ == 0 && !member_ended_;
    finished_ = true;
    return false;
  }
  stream_.next_in = input_.get();
  stream_.avail_in = static_cast<uInt>(got);
  return true;
}

std::size_t GzipBytes::Read(char* buffer, std::size_t size) {
  const uInt wanted = static_cast<uInt>(std::min<std::size_t>(size, UINT_MAX));
  stream_.next_out = reinterpret_cast<Bytef*>(buffer);
  stream_.avail_out = wanted;
  while (!finished_ && stream_.avail_out == wanted) {
    if (stream_.avail_in == 0 && !Refill()) break;
    if (member_ended_) {
      // gzip may concatenate members; bytes after one are the next one.
      inflateReset(&stream_);
      member_ended_ = false;
    }
    int status = inflate(&stream_, Z_NO_FLUSH);
    if (status == Z_STREAM_END) {
      member_ended_ = true;
    } else if (status != Z_OK && !(status == Z_BUF_ERROR && stream_.avail_in == 0)) {
      damaged_ = true;
      finished_ = true;
    }
  }
  return wanted - stream_.avail_out;
}
