#include "counter/fastcgi_supervisor.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {
// A worker that served this long was sound, whatever ended it; its replacement waits
// only the first delay. One that dies sooner most likely dies of something its
// replacement will meet again, so the wait for the next one doubles, up to the longest:
// a worker that crashes at once then costs a fork every half minute, not a busy CPU.
constexpr int64_t kSoundMilliseconds = 10000;
constexpr int kFirstDelaySeconds = 1;
constexpr int kLongestDelaySeconds = 30;

// One of the places the workers serve in.
struct Slot {
  pid_t pid = 0;                   // the worker serving here; 0 while none is
  int64_t started = 0;             // when it started, on the monotonic clock (ms)
  int64_t restart_at = 0;          // while none serves: when the next one starts (ms)
  int delay = kFirstDelaySeconds;  // the wait after one that dies young
};

struct Supervisor {
  const char* program;
  int socket;
  int (*serve)(int socket);
  pid_t pid;                  // the supervisor's, which a new worker checks its parent against
  sigset_t watched;           // SIGCHLD, SIGTERM and SIGINT, held back and waited for
  sigset_t worker_mask;       // the caller's mask with SIGTERM held back, for the workers
  std::vector<Slot> slots;
  bool stopping = false;
  bool unclean_stop = false;  // a worker ended otherwise than with status 0 once stopping
};

int64_t Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// In the new worker. The parent check follows the request for SIGTERM: a supervisor
// that died between the fork and the request would otherwise leave this one serving
// with nobody to stop it.
[[noreturn]] void RunWorker(const Supervisor& supervisor) {
  signal(SIGINT, SIG_IGN);
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != supervisor.pid) _exit(0);
  sigprocmask(SIG_SETMASK, &supervisor.worker_mask, nullptr);
  exit(supervisor.serve(supervisor.socket));
}

// The wait before the slot's next worker starts; the one after is twice as long.
int TakeDelay(Slot* slot) {
  int delay = slot->delay;
  slot->delay = delay * 2 < kLongestDelaySeconds ? delay * 2 : kLongestDelaySeconds;
  return delay;
}

void StartWorker(Supervisor* supervisor, Slot* slot, int64_t now) {
  pid_t pid = fork();
  if (pid == 0) RunWorker(*supervisor);
  if (pid > 0) {
    slot->pid = pid;
    slot->started = now;
    return;
  }
  int error = errno;
  int delay = TakeDelay(slot);
  slot->restart_at = now + delay * 1000;
  fprintf(stderr, "%s: cannot start a worker: %s; trying again in %d s\n", supervisor->program,
          strerror(error), delay);
}

void StartDueWorkers(Supervisor* supervisor) {
  int64_t now = Now();
  for (Slot& slot : supervisor->slots)
    if (slot.pid == 0 && slot.restart_at <= now) StartWorker(supervisor, &slot, now);
}

// How a wait status says a process ended: "exited with status 3", "ended by signal 9".
void DescribeEnd(int status, char* text, size_t size) {
  if (WIFSIGNALED(status)) {
    snprintf(text, size, "ended by signal %d", WTERMSIG(status));
  } else {
    snprintf(text, size, "exited with status %d", WEXITSTATUS(status));
  }
}

// Once stopping, workers are expected to end, and only an unclean end is worth a line.
void WorkerEnded(Supervisor* supervisor, Slot* slot, int status) {
  char how[64];
  DescribeEnd(status, how, sizeof how);
  pid_t pid = slot->pid;
  slot->pid = 0;
  if (supervisor->stopping) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    supervisor->unclean_stop = true;
    fprintf(stderr, "%s: worker %d %s\n", supervisor->program, static_cast<int>(pid), how);
    return;
  }
  int64_t now = Now();
  if (now - slot->started >= kSoundMilliseconds) slot->delay = kFirstDelaySeconds;
  int delay = TakeDelay(slot);
  slot->restart_at = now + delay * 1000;
  fprintf(stderr, "%s: worker %d %s; another starts in %d s\n", supervisor->program,
          static_cast<int>(pid), how, delay);
}

Slot* SlotOf(Supervisor* supervisor, pid_t pid) {
  for (Slot& slot : supervisor->slots)
    if (slot.pid == pid) return &slot;
  return nullptr;
}

// A child that is no worker (one the program inherited from whoever exec'd it) is
// reaped and otherwise ignored.
void Reaped(Supervisor* supervisor, pid_t pid, int status) {
  Slot* slot = SlotOf(supervisor, pid);
  if (slot != nullptr) WorkerEnded(supervisor, slot, status);
}

void ReapEndedWorkers(Supervisor* supervisor) {
  int status = 0;
  pid_t pid;
  while ((pid = waitpid(-1, &status, WNOHANG)) > 0) Reaped(supervisor, pid, status);
}

// How long the supervisor may sleep: until the next restart is due, or for good
// (null) when every slot has its worker.
const timespec* SleepLimit(const Supervisor& supervisor, timespec* limit) {
  int64_t soonest = INT64_MAX;
  for (const Slot& slot : supervisor.slots)
    if (slot.pid == 0 && slot.restart_at < soonest) soonest = slot.restart_at;
  if (soonest == INT64_MAX) return nullptr;
  int64_t wait = soonest - Now();
  if (wait < 0) wait = 0;
  limit->tv_sec = static_cast<time_t>(wait / 1000);
  limit->tv_nsec = static_cast<long>(wait % 1000) * 1000000;
  return limit;
}

// Every signal already pending is taken before any worker is reaped. When systemd stops
// the service it signals every process of it at once, and a worker that ended on its own
// SIGTERM is then seen as part of the stop, not as a death to repair, whenever the
// supervisor's SIGTERM is already there; when it comes later, it comes well within the
// restart delay, and cancels the restart.
void WaitForSignals(Supervisor* supervisor) {
  timespec limit;
  const timespec* wait = SleepLimit(*supervisor, &limit);
  const timespec no_wait = {0, 0};
  for (int got = sigtimedwait(&supervisor->watched, nullptr, wait); got > 0;
       got = sigtimedwait(&supervisor->watched, nullptr, &no_wait)) {
    if (got != SIGCHLD) supervisor->stopping = true;
  }
}

bool AnyWorker(const Supervisor& supervisor) {
  for (const Slot& slot : supervisor.slots)
    if (slot.pid != 0) return true;
  return false;
}

// A worker ends once the request in hand is answered, so the wait is not bounded here;
// whoever stops the service bounds it (systemd's TimeoutStopSec).
int StopWorkers(Supervisor* supervisor) {
  for (const Slot& slot : supervisor->slots)
    if (slot.pid != 0) kill(slot.pid, SIGTERM);
  while (AnyWorker(*supervisor)) {
    int status = 0;
    pid_t pid = waitpid(-1, &status, 0);
    if (pid > 0) Reaped(supervisor, pid, status);
    if (pid < 0 && errno == ECHILD) break;
  }
  return supervisor->unclean_stop ? 1 : 0;
}
}  // namespace

// The signals are held back and waited for, never handled: the supervisor's whole state
// is changed in one place, in order, and no handler can interrupt a fork or a write.
int Supervise(const char* program, int socket, int processes, int (*serve)(int socket)) {
  Supervisor supervisor;
  supervisor.program = program;
  supervisor.socket = socket;
  supervisor.serve = serve;
  supervisor.pid = getpid();
  sigemptyset(&supervisor.watched);
  sigaddset(&supervisor.watched, SIGCHLD);
  sigaddset(&supervisor.watched, SIGTERM);
  sigaddset(&supervisor.watched, SIGINT);
  sigprocmask(SIG_BLOCK, &supervisor.watched, &supervisor.worker_mask);
  // A worker holds SIGTERM back until serve has its handler in place (the serve loop
  // holds it back anyway outside its wait for a connection): a stop sent in between then
  // ends the worker cleanly instead of killing it by the signal.
  sigaddset(&supervisor.worker_mask, SIGTERM);
  // Ignored, SIGCHLD would have ended workers reaped unseen, and SIGTERM would never
  // arrive; a program may inherit either from whoever started it.
  signal(SIGCHLD, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  supervisor.slots.resize(static_cast<size_t>(processes));
  while (!supervisor.stopping) {
    StartDueWorkers(&supervisor);
    WaitForSignals(&supervisor);
    ReapEndedWorkers(&supervisor);
  }
  return StopWorkers(&supervisor);
}
