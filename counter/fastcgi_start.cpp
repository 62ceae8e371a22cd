#include "counter/fastcgi_start.h"

#include <fcgiapp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "korvelin/support/internal/strings.h"
#include "korvelin/support/internal/write_all.h"

namespace {
constexpr int kBacklog = 128;
constexpr char kCgiRefusal[] =
    "Status: 500 Internal Server Error\n"
    "Content-Type: text/plain\n"
    "\n"
    "counter.fcgi is a FastCGI program and does not answer as a CGI program\n";

bool IsListeningSocket(int fd) {
  int listening = 0;
  socklen_t length = sizeof listening;
  return getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 && listening != 0;
}

// libfcgi reads ADDRESS as HOST:PORT when a colon is followed by a port number, and as
// the path of a Unix socket otherwise.
bool IsUnixPath(const char* address) {
  const char* colon = strchr(address, ':');
  return colon == nullptr || atoi(colon + 1) == 0;
}

// libfcgi removes whatever is at a socket's path before it binds there, so a path is
// taken only when nothing is there or a socket is (one left by an earlier run).
bool UnixPathUsable(const char* program, const char* path) {
  if (strlen(path) >= sizeof(sockaddr_un::sun_path)) {
    // libfcgi would print its own message and exit with a status of its own choosing.
    fprintf(stderr, "%s: the socket path %s is %zu bytes long; a Unix socket path has at most %zu\n",
            program, path, strlen(path), sizeof(sockaddr_un::sun_path) - 1);
    return false;
  }
  struct stat status;
  if (lstat(path, &status) == 0 && !S_ISSOCK(status.st_mode)) {
    fprintf(stderr, "%s: %s exists and is not a socket; refusing to replace it\n", program, path);
    return false;
  }
  return true;
}
}  // namespace

bool StartedAsCgi() {
  bool cgi_variables = getenv("GATEWAY_INTERFACE") != nullptr || getenv("REQUEST_METHOD") != nullptr;
  return cgi_variables && !IsListeningSocket(STDIN_FILENO);
}

void RefuseCgi(const char* program) {
  WriteAll(STDOUT_FILENO, kCgiRefusal, LiteralLength(kCgiRefusal));
  fprintf(stderr, "%s: started as a CGI program; it serves only as a FastCGI program\n", program);
}

int ListeningSocket(int argc, char** argv) {
  if (argc == 1) {
    if (IsListeningSocket(STDIN_FILENO)) return STDIN_FILENO;
    fprintf(stderr,
            "%s: descriptor 0 is not a listening socket; let a web server, spawn-fcgi or systemd "
            "start it, or give --listen ADDRESS\n",
            argv[0]);
    return -1;
  }
  if (argc != 3 || strcmp(argv[1], "--listen") != 0) {
    fprintf(stderr, "usage: %s [--listen HOST:PORT | --listen :PORT | --listen SOCKET_PATH]\n",
            argv[0]);
    return -1;
  }
  if (IsUnixPath(argv[2]) && !UnixPathUsable(argv[0], argv[2])) return -1;
  mode_t before = umask(0117);  // the web server's group may connect, nobody else
  int fd = FCGX_OpenSocket(argv[2], kBacklog);
  umask(before);
  if (fd < 0) fprintf(stderr, "%s: cannot listen on %s\n", argv[0], argv[2]);
  return fd;
}
