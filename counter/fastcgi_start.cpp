#include "counter/fastcgi_start.h"

#include <fcgiapp.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "korvelin/base/strings.h"
#include "korvelin/support/io.h"

namespace {
constexpr int kBacklog = 128;
constexpr char kCgiRefusal[] =
    "Status: 500 Internal Server Error\n"
    "Content-Type: text/plain\n"
    "\n"
    "counter.fcgi is a FastCGI program and does not answer as a CGI program\n";
constexpr char kUsage[] =
    "usage: %s [--processes [N]] [--listen HOST:PORT | --listen :PORT | --listen SOCKET_PATH]\n"
    "  --processes N  N workers (1 to %d) under a supervisor that restarts any that dies;\n"
    "                 without N, one per CPU\n";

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

// An option, not the value an option takes: a path or a number never starts so here.
bool IsOption(const char* word) {
  constexpr std::string_view kOptionMark = "--";
  return std::string_view(word).substr(0, kOptionMark.size()) == kOptionMark;
}

// The number of workers text asks for, from 1 to kMaxProcesses in plain decimal
// digits; 0 for anything else, a sign, a space or an overflowing number included.
int ProcessCount(const char* text) {
  int count = 0;
  for (const char* digit = text; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return 0;
    count = count * 10 + (*digit - '0');
    if (count > kMaxProcesses) return 0;
  }
  return count;
}

// The CPUs this process may run on: its affinity mask, which taskset, a container or a
// service's CPUAffinity narrows, else every CPU online. The mask fails only on machines
// with more CPUs than cpu_set_t holds.
int UsableCpus() {
  cpu_set_t cpus;
  long count = 0;
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) {
    count = CPU_COUNT(&cpus);
  } else {
    count = sysconf(_SC_NPROCESSORS_ONLN);
  }
  if (count < 1) return 1;
  return count > kMaxProcesses ? kMaxProcesses : static_cast<int>(count);
}

bool RefuseArguments(const char* program, const char* reason, const char* word) {
  fprintf(stderr, "%s: %s%s\n", program, reason, word);
  fprintf(stderr, kUsage, program, kMaxProcesses);
  return false;
}
}  // namespace

bool StartedAsCgi() {
  bool cgi_variables = getenv("GATEWAY_INTERFACE") != nullptr || getenv("REQUEST_METHOD") != nullptr;
  return cgi_variables && !IsListeningSocket(STDIN_FILENO);
}

void RefuseCgi(const char* program) {
  korvelin::WriteAll(STDOUT_FILENO, kCgiRefusal, korvelin::LiteralLength(kCgiRefusal));
  fprintf(stderr, "%s: started as a CGI program; it serves only as a FastCGI program\n", program);
}

bool ReadStartOptions(int argc, char** argv, StartOptions* options) {
  const char* program = argv[0];
  for (int i = 1; i < argc; ++i) {
    const char* value = i + 1 < argc && !IsOption(argv[i + 1]) ? argv[i + 1] : nullptr;
    if (strcmp(argv[i], "--listen") == 0) {
      // Given twice, one of the two addresses would be silently left unused.
      if (options->listen != nullptr) return RefuseArguments(program, "--listen is given twice", "");
      if (value == nullptr) return RefuseArguments(program, "--listen needs an address", "");
      options->listen = value;
      ++i;
    } else if (strcmp(argv[i], "--processes") == 0) {
      if (options->processes != 0) return RefuseArguments(program, "--processes is given twice", "");
      if (value == nullptr) {
        options->processes = UsableCpus();
        continue;
      }
      options->processes = ProcessCount(value);
      if (options->processes == 0)
        return RefuseArguments(program, "--processes takes a number of workers, not ", value);
      ++i;
    } else {
      return RefuseArguments(program, "unknown argument ", argv[i]);
    }
  }
  return true;
}

int ListeningSocket(const char* program, const char* listen) {
  if (listen == nullptr) {
    if (IsListeningSocket(STDIN_FILENO)) return STDIN_FILENO;
    fprintf(stderr,
            "%s: descriptor 0 is not a listening socket; let a web server, spawn-fcgi or systemd "
            "start it, or give --listen ADDRESS\n",
            program);
    return -1;
  }
  if (IsUnixPath(listen) && !UnixPathUsable(program, listen)) return -1;
  mode_t before = umask(0117);  // the web server's group may connect, nobody else
  int fd = FCGX_OpenSocket(listen, kBacklog);
  umask(before);
  if (fd < 0) fprintf(stderr, "%s: cannot listen on %s\n", program, listen);
  return fd;
}
