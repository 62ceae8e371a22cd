/*
 * Implements the append helpers declared in io.h: AppendOpen gives a descriptor, AppendFormatted
 * composes a whole line and passes it to AppendOnce for a single write, and AppendClose releases
 * the descriptor.
 */
#include "korvelin/support/io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace korvelin {

int AppendOpen(const char* path) { return OpenRegularForWriting(path, O_APPEND); }

int AppendOnce(int fd, const char* text, size_t length) {
  ssize_t written;
  // A signal that interrupts the write before any byte is taken is retried; a short write is not
  // continued.
  do {
    written = write(fd, text, length);
  } while (written < 0 && errno == EINTR);
  return written == static_cast<ssize_t>(length) ? 0 : -1;
}

int AppendFormatted(int fd, const char* format, ...) {
  char local[1024];
  va_list args;
  va_start(args, format);
  // vsnprintf returns the full length needed even when it truncates, so a 1500-byte line reports
  // 1500 and takes the heap path.
  int length = vsnprintf(local, sizeof local, format, args);
  va_end(args);
  if (length < 0) return -1;
  if (static_cast<size_t>(length) < sizeof local) return AppendOnce(fd, local, length);

  // Long values (a referer, a message) do not fit the local area: compose on the heap.
  char* text = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
  if (text == nullptr) return -1;
  // The first vsnprintf used up args, so it is started again before formatting a second time.
  va_start(args, format);
  vsnprintf(text, static_cast<size_t>(length) + 1, format, args);
  va_end(args);
  int result = AppendOnce(fd, text, static_cast<size_t>(length));
  free(text);
  return result;
}

int AppendClose(int fd) { return close(fd) == 0 ? 0 : -1; }

}  // namespace korvelin
