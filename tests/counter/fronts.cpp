#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/counter/counter_test.h"

namespace counter_test {
namespace {

harness::ProcessResult RunCgi(const std::vector<std::string>& env) {
  // A test program may be built for another counter.cgi than the suite's usual one.
#ifdef KORVELIN_TEST_CGI_COUNTER
  return harness::Run(KORVELIN_TEST_CGI_COUNTER, env);
#else
  return harness::RunCounter(env);
#endif
}

std::string CgiNeedsNothing() { return ""; }

#ifdef KORVELIN_TEST_FASTCGI_COUNTER
// One counter.fcgi for the whole test program, listening on a Unix socket in the
// scratch directory. It ends with the test program.
class StandingFastcgi {
 public:
  StandingFastcgi() {
    std::string dir = harness::ScratchDir("fastcgi");
    std::string socket = dir + "/counter.sock";
    pid_ = StartFastcgi(socket);
    client_ = dir + "/ask-counter";
    harness::WriteFile(client_, std::string("#!/bin/sh\nexec ") + kCgiFcgi +
                                    " -bind -connect " + socket + "\n");
    chmod(client_.c_str(), 0755);
  }
  ~StandingFastcgi() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  const std::string& client() const { return client_; }

 private:
  pid_t pid_;
  std::string client_;
};

const StandingFastcgi& Server() {
  static StandingFastcgi server;
  return server;
}

harness::ProcessResult RunFastcgi(const std::vector<std::string>& env) {
  return harness::Run(Server().client(), env);
}

std::string PrepareFastcgi() {
  if (!harness::Exists(kCgiFcgi))
    return std::string(kCgiFcgi) + " is missing: install the Debian package libfcgi-bin";
  Server();
  return "";
}
#endif

const Front kCgi = {"cgi", RunCgi, CgiNeedsNothing};
const Front* current = &kCgi;

}  // namespace

#ifdef KORVELIN_TEST_FASTCGI_COUNTER
int ConnectUnix(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

bool Listening(const std::string& path) {
  int fd = ConnectUnix(path);
  if (fd < 0) return false;
  close(fd);
  return true;
}

pid_t StartFastcgi(const std::string& socket, const std::vector<std::string>& options,
                   const std::string& errors) {
  // Made before the fork: a child of a program with threads may not allocate.
  std::vector<std::string> words = options;
  words.insert(words.end(), {"--listen", socket});
  std::vector<char*> argv{const_cast<char*>(KORVELIN_TEST_FASTCGI_COUNTER)};
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    // Never outlives a test program that crashed. The signal comes when the thread
    // that started it ends, so only the main thread may start it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    int fd = errors.empty() ? -1 : open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, STDERR_FILENO);
    char* envp[] = {nullptr};
    execve(argv[0], argv.data(), envp);
    _exit(127);
  }
  for (int tick = 0; tick < 100 && !Listening(socket); ++tick) usleep(50000);
  return pid;
}
#endif

std::vector<Front> Fronts() {
  std::vector<Front> fronts{kCgi};
#ifdef KORVELIN_TEST_FASTCGI_COUNTER
  fronts.push_back({"fastcgi", RunFastcgi, PrepareFastcgi});
#endif
  return fronts;
}

void UseFront(const Front& front) { current = &front; }
const Front& CurrentFront() { return *current; }

void FrontTest::SetUp() {
  UseFront(GetParam());
  std::string reason = GetParam().prepare();
  if (reason.empty()) return;
  if (getenv("KORVELIN_E2E_REQUIRED") != nullptr) FAIL() << reason;
  GTEST_SKIP() << reason;
}

void FrontTest::TearDown() { UseFront(kCgi); }

std::string FrontName(const ::testing::TestParamInfo<Front>& info) { return info.param.name; }

}  // namespace counter_test
