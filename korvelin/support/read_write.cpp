/*
 * Loops that finish a transfer the kernel may split: WriteAll and ReadUpTo both advance past each
 * partial result and retry after a signal.
 */
#include "korvelin/support/io.h"

#include <unistd.h>

#include <cerrno>

namespace korvelin {

bool WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t taken = write(fd, bytes, length);
    if (taken < 0 && errno == EINTR) continue;
    // A write taking zero bytes ends the attempt like an error, so the loop cannot spin forever.
    if (taken <= 0) return false;
    bytes += taken;
    length -= static_cast<std::size_t>(taken);
  }
  return true;
}

std::size_t ReadUpTo(int fd, char* buffer, std::size_t length) {
  std::size_t delivered = 0;
  while (delivered < length) {
    ssize_t got = read(fd, buffer + delivered, length - delivered);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    delivered += static_cast<std::size_t>(got);
  }
  return delivered;
}

}  // namespace korvelin
