/*
 * Opening for the I/O helpers: OpenRegularForWriting builds on OpenWithoutWaiting, then checks
 * what was opened.
 */
#include "korvelin/support/io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace korvelin {

int OpenWithoutWaiting(const char* path, int flags) {
  return open(path, O_CLOEXEC | O_NONBLOCK | O_NOCTTY | flags, 0666);
}

int OpenRegularForWriting(const char* path, int flags) {
  int fd = OpenWithoutWaiting(path, O_WRONLY | O_CREAT | flags);
  if (fd < 0) return -1;
  struct stat st;
  // The type is checked on the open descriptor, so the file examined is the one that would be
  // written.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

}  // namespace korvelin
