// counter.fcgi: the counting redirect as a FastCGI program, one request after another.
//   counter.fcgi                   serves the listening socket handed over on descriptor 0
//                                  (a server that spawns it, spawn-fcgi, a systemd socket)
//   counter.fcgi --listen ADDRESS  opens ADDRESS itself: HOST:PORT, :PORT, or the path of a
//                                  Unix socket, created with mode 0660 (owner and group)
//   counter.fcgi --processes [N]   serves the same socket with N worker processes (without N,
//                                  one per CPU) that a supervisor restarts should one die;
//                                  for starts of its own (systemd, a script): a web server
//                                  that spawns the program keeps its own count
#include <fcgiapp.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "counter/counter.h"
#include "counter/fastcgi_request.h"
#include "counter/fastcgi_start.h"
#include "counter/fastcgi_supervisor.h"

namespace {
// A web server sends a request's parameters at once, over a local connection, so a
// request still unfinished after this many seconds comes from a stalled or hostile
// peer; it is dropped, so that one such peer cannot hold the process for good. Five
// seconds leave a loaded server ample time and cost the visitors queued behind little.
constexpr unsigned kRequestSeconds = 5;

volatile sig_atomic_t stopping = 0;

void Stop(int) { stopping = 1; }

// The signal interrupts the read the overdue request waits in. It is armed again because
// libfcgi, having dropped that connection, takes the next waiting one straight away.
void RequestOverdue(int) { alarm(kRequestSeconds); }

// Neither handler restarts what it interrupts.
void Handle(int signal_number, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

void Serve(FCGX_Request* connection) {
  CounterAnswer answer;
  CountAndRedirect(RequestFromParameters(connection->envp), &answer);
  // A visitor who has left needs no answer; the hit is already in its log.
  FCGX_PutStr(answer.bytes, static_cast<int>(answer.length), connection->out);
}

// SIGTERM is held back except while waiting for a connection, so a request once
// accepted is always answered and logged, and the stop is never missed between a check
// and the wait.
void ServeUntilStopped(int socket) {
  sigset_t term, waiting;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  sigprocmask(SIG_BLOCK, &term, &waiting);
  sigdelset(&waiting, SIGTERM);
  // The wait is here, not in accept: a connection that another process sharing the
  // socket took first must not leave this one waiting in accept with the alarm armed.
  fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK);
  FCGX_Request connection;
  FCGX_InitRequest(&connection, socket, FCGI_FAIL_ACCEPT_ON_INTR);
  while (!stopping) {
    // A connection the web server kept open for more requests is read from directly.
    if (connection.ipcFd < 0) {
      pollfd listener = {socket, POLLIN, 0};
      int ready = ppoll(&listener, 1, nullptr, &waiting);
      if (ready < 0 && errno != EINTR) break;
      if (ready <= 0) continue;
    }
    alarm(kRequestSeconds);
    int accepted = FCGX_Accept_r(&connection);
    alarm(0);
    if (accepted >= 0) {
      Serve(&connection);
      FCGX_Finish_r(&connection);
    } else if (accepted != -EAGAIN && accepted != -EWOULDBLOCK && accepted != -EINTR) {
      break;
    }
  }
  FCGX_Free(&connection, 1);
}

// The handlers are installed here, in the process that serves, and not at the start:
// a supervisor waits for SIGTERM instead, and a stop it received through a handler
// before it began waiting would be lost, and passed on to every worker it forks.
int Serve(int socket) {
  Handle(SIGTERM, Stop);
  Handle(SIGALRM, RequestOverdue);
  ServeUntilStopped(socket);
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  // Checked before anything is opened: the arguments may be a visitor's.
  if (StartedAsCgi()) {
    RefuseCgi(argv[0]);
    return 2;
  }
  StartOptions options;
  if (!ReadStartOptions(argc, argv, &options)) return 2;
  signal(SIGPIPE, SIG_IGN);
  // The local time zone comes from the process's own environment (TZ), read once, now.
  tzset();
  if (FCGX_Init() != 0) return 1;
  int socket = ListeningSocket(argv[0], options.listen);
  if (socket < 0) return 2;
  if (options.processes == 0) return Serve(socket);
  return Supervise(argv[0], socket, options.processes, Serve);
}
