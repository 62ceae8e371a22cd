// The library's one place for opening, reading, writing and appending files.
//
// Many requests append to the same hit log or journal at once, without a lock.
// Each line is therefore composed whole in memory and handed to the kernel in
// one write(2) on an O_APPEND descriptor: the kernel places it at the end of the
// file in one piece, so lines from concurrent processes never interleave.
#ifndef KORVELIN_SUPPORT_IO_H
#define KORVELIN_SUPPORT_IO_H

#include <cstddef>

namespace korvelin {

// open(2) with the flags given (access mode, O_CREAT, O_APPEND, ...), creating a missing
// file with mode 0666 as fopen does; a descriptor or -1. The open never waits (a named
// pipe without a reader or writer would hold a request forever), never makes a terminal
// the controlling one of a process that has none, such as a daemon, and is closed in
// programs the process starts. What the file is, is not checked.
int OpenWithoutWaiting(const char* path, int flags);

// Opens path for writing with the extra open flags given (O_APPEND, say), creating it;
// a descriptor or -1. Anything but a regular file (a pipe, a device, a directory) is
// closed again and refused with errno EINVAL, before anything is written or cut.
int OpenRegularForWriting(const char* path, int flags);

// Writes every byte, offering the rest again after a short write or a signal;
// true when all were taken, false when the kernel refused (disk full, reader gone).
bool WriteAll(int fd, const char* bytes, std::size_t length);

// Reads until length bytes have arrived, asking again after a short read or a
// signal, and never asks for more than remain; the count delivered, smaller when
// the input ended or failed first.
std::size_t ReadUpTo(int fd, char* buffer, std::size_t length);

// Opens path for appending, creating it with mode 0666 (as fopen "a" does); a descriptor or -1.
// Only a regular file is taken, without waiting (see OpenRegularForWriting).
int AppendOpen(const char* path);
// Writes the bytes with one write(2), never a second one for the rest: a second write
// could land after another writer's line. 0 when every byte reached the file, else -1.
int AppendOnce(int fd, const char* bytes, std::size_t length);
// Formats the text and writes it with one write(2); 0 when every byte reached the file, else -1.
int AppendFormatted(int fd, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Closes fd; 0 on success, -1 when the close reported an error.
int AppendClose(int fd);

}  // namespace korvelin

#endif
