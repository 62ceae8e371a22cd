/*
 * Reads a descriptor no further than a byte limit fixed at construction, counting down what is
 * left, and compares the file's size at the end against that limit.
 */
#include "report/byte_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

FileBytes::FileBytes(int fd, uint64_t limit) : fd_(fd), limit_(limit), unread_(limit) {}

std::size_t FileBytes::Read(char* buffer, std::size_t size) {
  std::size_t wanted = static_cast<std::size_t>(std::min<uint64_t>(size, unread_));
  while (wanted > 0) {
    ssize_t got = read(fd_, buffer, wanted);
    if (got > 0) {
      unread_ -= static_cast<uint64_t>(got);
      return static_cast<std::size_t>(got);
    }
    // An interrupted read is retried; a failed one records errno and, like the end of the bytes,
    // returns 0.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error_ = errno;
    break;
  }
  return 0;
}

bool FileBytes::CutShort() const {
  struct stat st;
  return unread_ == 0 && fstat(fd_, &st) == 0 && static_cast<uint64_t>(st.st_size) > limit_;
}
