// counter.fcgi's own start-up and connection handling: what it refuses to start from,
// a peer that never finishes its request, and the workers of --processes.
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/counter/counter_test.h"

namespace {

using counter_test::Counters;
using harness::ProcessResult;

const std::string kCgiRefusal =
    "Status: 500 Internal Server Error\nContent-Type: text/plain\n\n"
    "counter.fcgi is a FastCGI program and does not answer as a CGI program\n";

ProcessResult RunFcgi(const std::vector<std::string>& arguments, const std::vector<std::string>& env) {
  std::vector<std::string> command{KORVELIN_TEST_FASTCGI_COUNTER};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return harness::RunCommand(command, env);
}

std::string Kind(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return "absent";
  if (S_ISLNK(status.st_mode)) return "link";
  if (S_ISDIR(status.st_mode)) return "directory";
  return S_ISREG(status.st_mode) ? "file" : "other";
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The children of a process, as the kernel lists them.
std::vector<pid_t> Children(pid_t parent) {
  std::string pid = std::to_string(parent);
  std::istringstream list(harness::ReadFile("/proc/" + pid + "/task/" + pid + "/children"));
  std::vector<pid_t> children;
  for (pid_t child; list >> child;) children.push_back(child);
  std::sort(children.begin(), children.end());
  return children;
}

// The supervisor's workers once there are at least `count`. The list is read again after
// a pause, so that a supervisor that starts too many is not caught halfway through.
std::vector<pid_t> Workers(pid_t supervisor, std::size_t count) {
  for (int tick = 0; tick < 200 && Children(supervisor).size() < count; ++tick) usleep(50000);
  usleep(200000);
  return Children(supervisor);
}

// Waits, generously, for a child to end: its wait status, or -1 when it was still
// running after 20 s (it is then killed).
int AwaitEnd(pid_t pid, double* seconds) {
  auto start = std::chrono::steady_clock::now();
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (SecondsSince(start) > 20) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return -1;
    }
    usleep(10000);
  }
  *seconds = SecondsSince(start);
  return status;
}

// A wait status as the test reads it: "exit 0", "signal 9", "still running".
std::string Ending(int status) {
  if (status == -1) return "still running";
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "exit " + std::to_string(WEXITSTATUS(status));
}

int StopFastcgi(pid_t pid) {
  double seconds = 0;
  kill(pid, SIGTERM);
  return AwaitEnd(pid, &seconds);
}

// A web server that runs every file of its CGI directory passes a query without '=' to
// the program as its arguments: the visitor's words must not open a socket or remove a file.
TEST(FastcgiStart, StartedAsACgiProgramItRefusesAndOpensNothing) {
  harness::ResetDataRoot();
  const std::string log = Counters() + "news.log";
  const std::string hits = "Date: 10.12.2026 Time: 12:00:00 A:1.2.3.4\n";
  harness::WriteFile(log, hits);
  const std::string absent = harness::ScratchDir("fastcgi-cgi") + "/counter.sock";
  const std::vector<std::vector<std::string>> argument_lists = {
      {"--listen", ":0"}, {"--listen", log}, {"--listen", absent}, {}};
  for (const auto& arguments : argument_lists) {
    std::string query;
    for (const std::string& word : arguments) query += (query.empty() ? "" : "+") + word;
    ProcessResult result = RunFcgi(arguments, {"GATEWAY_INTERFACE=CGI/1.1", "REQUEST_METHOD=GET",
                                               "QUERY_STRING=" + query,
                                               "SCRIPT_NAME=/cgi-bin/counter.fcgi"});
    EXPECT_EQ(result.exit_status, 2) << query;
    EXPECT_EQ(result.out, kCgiRefusal) << query;
    EXPECT_EQ(Kind(log), "file") << query;
    EXPECT_EQ(harness::ReadFile(log), hits) << query;
    EXPECT_EQ(Kind(absent), "absent") << query;
    EXPECT_EQ(harness::ListDir(harness::DataRoot() + "allerror"), std::vector<std::string>{}) << query;
  }
}

// --listen binds a Unix socket only where nothing or a socket is: libfcgi would remove
// whatever is at the path first.
TEST(FastcgiStart, ListenNeverReplacesAFileThatIsNotASocket) {
  const std::string dir = harness::ScratchDir("fastcgi-listen");
  harness::WriteFile(dir + "/hits.log", "kept\n");
  ASSERT_EQ(symlink("hits.log", (dir + "/link").c_str()), 0);
  ASSERT_EQ(mkdir((dir + "/directory").c_str(), 0755), 0);
  const struct {
    std::string name;
    std::string kind;
  } cases[] = {{"hits.log", "file"}, {"link", "link"}, {"directory", "directory"}};
  for (const auto& c : cases) {
    std::string path = dir + "/" + c.name;
    ProcessResult result = RunFcgi({"--listen", path}, {});
    EXPECT_EQ(result.exit_status, 2) << c.name;
    EXPECT_NE(result.err.find(path + " exists and is not a socket; refusing to replace it"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(Kind(path), c.kind) << c.name;
  }
  EXPECT_EQ(harness::ReadFile(dir + "/hits.log"), "kept\n");
  // Without arguments the socket must be descriptor 0; here it is not.
  ProcessResult result = RunFcgi({}, {});
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_NE(result.err.find("descriptor 0 is not a listening socket"), std::string::npos) << result.err;
}

// Arguments that cannot be used: status 2 and a message that says why, with the usage
// where the words themselves are wrong; nothing is opened before they are all read.
TEST(FastcgiStart, ArgumentsThatCannotBeUsedAreRefused) {
  const std::string socket = harness::ScratchDir("fastcgi-arguments") + "/counter.sock";
  const struct {
    std::vector<std::string> arguments;
    std::string reason;
    bool usage;
  } cases[] = {
      {{"--processes", "0", "--listen", socket}, "--processes takes a number of workers, not 0\n", true},
      {{"--listen", socket, "--processes", "257"}, "--processes takes a number of workers, not 257\n", true},
      {{"--processes", "999999", "--listen", socket}, "--processes takes a number of workers, not 999999\n", true},
      {{"--processes", "x", "--listen", socket}, "--processes takes a number of workers, not x\n", true},
      {{"--processes", "2", "--processes", "--listen", socket}, "--processes is given twice\n", true},
      {{"--listen", socket, "--processes", "2", "--listen", socket}, "--listen is given twice\n", true},
      {{"--listen", "--processes", "2"}, "--listen needs an address\n", true},
      {{"--processes", "2", socket}, "unknown argument " + socket + "\n", true},
      // Nothing wrong with the words, but no socket to serve: none was handed over.
      {{"--processes"}, "descriptor 0 is not a listening socket", false},
  };
  const std::string usage = std::string("usage: ") + KORVELIN_TEST_FASTCGI_COUNTER +
                            " [--processes [N]] [--listen HOST:PORT | --listen :PORT | --listen SOCKET_PATH]\n";
  for (const auto& c : cases) {
    std::string command;
    for (const std::string& word : c.arguments) command += " " + word;
    unlink(socket.c_str());  // one left by a case that failed would fail the rest
    // timeout(1) turns a program that took the arguments and serves into a failure
    // instead of a hung suite.
    std::vector<std::string> timed = {"/usr/bin/timeout", "10", KORVELIN_TEST_FASTCGI_COUNTER};
    timed.insert(timed.end(), c.arguments.begin(), c.arguments.end());
    ProcessResult result = harness::RunCommand(timed, {});
    EXPECT_EQ(result.exit_status, 2) << command;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << command << "\n" << result.err;
    EXPECT_EQ(result.err.find(usage) != std::string::npos, c.usage) << command << "\n" << result.err;
    EXPECT_EQ(Kind(socket), "absent") << command;
  }
}

// "--processes" without a number starts one worker per CPU the program may run on. The
// second start is narrowed to one CPU, where a count of the CPUs online would show.
TEST(FastcgiStart, ProcessesWithoutANumberStartsOneWorkerPerUsableCpu) {
  cpu_set_t all, one;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &all)) continue;
    CPU_SET(cpu, &one);
    break;
  }
  const std::string socket = harness::ScratchDir("fastcgi-per-cpu") + "/counter.sock";
  for (const cpu_set_t* cpus : {&all, &one}) {
    const std::size_t expected = static_cast<std::size_t>(CPU_COUNT(cpus));
    // Only this thread's mask changes, and the program inherits it from this thread.
    ASSERT_EQ(sched_setaffinity(0, sizeof *cpus, cpus), 0);
    pid_t supervisor = counter_test::StartFastcgi(socket, {"--processes"});
    sched_setaffinity(0, sizeof all, &all);
    EXPECT_EQ(Workers(supervisor, expected).size(), expected) << "CPUs usable: " << expected;
    EXPECT_EQ(Ending(StopFastcgi(supervisor)), "exit 0");
  }
}

// A connection that sends the start of a request and then nothing: it is dropped after a
// bounded time, and so is a second one waiting behind it, and the request queued behind
// both is answered.
TEST(FastcgiConnections, StalledPeersAreDroppedAndTheNextRequestIsAnswered) {
  if (!harness::Exists(counter_test::kCgiFcgi)) {
    if (getenv("KORVELIN_E2E_REQUIRED") != nullptr) FAIL() << "cgi-fcgi (libfcgi-bin) is missing";
    GTEST_SKIP() << counter_test::kCgiFcgi << " is missing: install the Debian package libfcgi-bin";
  }
  harness::ResetDataRoot();
  const std::string socket_path = harness::ScratchDir("fastcgi-stalled") + "/counter.sock";
  pid_t server = counter_test::StartFastcgi(socket_path);
  ASSERT_TRUE(counter_test::Listening(socket_path));
  std::vector<int> stalled;
  for (int i = 0; i < 2; ++i) {
    int fd = counter_test::ConnectUnix(socket_path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "\x01\x01\x00", 3), 3);  // three bytes of a record header
    stalled.push_back(fd);
  }
  auto start = std::chrono::steady_clock::now();
  // timeout(1) turns a process held for good into a failure instead of a hung suite.
  ProcessResult result = harness::RunCommand(
      {"/usr/bin/timeout", "60", counter_test::kCgiFcgi, "-bind", "-connect", socket_path},
      {"QUERY_STRING=http://t.example/+news", "SCRIPT_NAME=/cgi-bin/counter.cgi"});
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (int fd : stalled) close(fd);
  kill(server, SIGTERM);
  int status = 0;
  waitpid(server, &status, 0);
  EXPECT_EQ(result.exit_status, 0) << "answered after " << seconds << " s";
  EXPECT_EQ(result.out, "Location: http://t.example/\n\n");
  EXPECT_EQ(harness::ListDir(Counters()), std::vector<std::string>{"news.log"});
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::cout << "request behind two stalled peers answered after " << seconds << " s\n";
}


// Clients asking the counter through cgi-fcgi, each in a thread of its own, one request
// after another until stopped; each request is classed by what came back.
class Load {
 public:
  static constexpr char kAnswer[] = "Location: http://t.example/\n\n";
  static constexpr char kQuery[] = "QUERY_STRING=http://t.example/+load";

  Load(const std::string& socket, int clients) {
    for (int i = 0; i < clients; ++i) clients_.emplace_back([this, socket] { Ask(socket); });
  }
  ~Load() { Stop(); }
  void Stop() {
    stop_ = true;
    for (std::thread& client : clients_)
      if (client.joinable()) client.join();
  }
  // Whether `more` requests are answered within a generous wait.
  bool AwaitAnswers(int more) const {
    int target = answered_ + more;
    for (int tick = 0; tick < 400 && answered_ < target; ++tick) usleep(50000);
    return answered_ >= target;
  }
  int answered() const { return answered_; }    // the whole redirect came back
  int unanswered() const { return unanswered_; }  // nothing came back
  int cut_short() const { return cut_short_; }    // something else came back

 private:
  void Ask(const std::string& socket) {
    while (!stop_) {
      ProcessResult result =
          harness::RunCommand({counter_test::kCgiFcgi, "-bind", "-connect", socket},
                              {kQuery, "SCRIPT_NAME=/cgi-bin/counter.cgi"});
      if (result.out == kAnswer) {
        ++answered_;
      } else if (result.out.empty()) {
        ++unanswered_;
      } else {
        ++cut_short_;
      }
    }
  }
  std::atomic<bool> stop_{false};
  std::atomic<int> answered_{0}, unanswered_{0}, cut_short_{0};
  std::vector<std::thread> clients_;
};

// Bytes the process has read (rchar in /proc/PID/io); -1 once it is gone. A worker reads
// nothing while it waits for a connection, and reads each request it takes.
long long BytesRead(pid_t pid) {
  std::string io = harness::ReadFile("/proc/" + std::to_string(pid) + "/io");
  std::size_t at = io.find("rchar: ");
  return at == std::string::npos ? -1 : atoll(io.c_str() + at + 7);
}

// Whether every one of the workers takes requests within a generous wait.
bool EachServes(const std::vector<pid_t>& workers) {
  std::vector<long long> before;
  for (pid_t worker : workers) before.push_back(BytesRead(worker));
  for (int tick = 0; tick < 400; ++tick) {
    std::size_t serving = 0;
    for (std::size_t i = 0; i < workers.size(); ++i) serving += BytesRead(workers[i]) > before[i];
    if (serving == workers.size()) return true;
    usleep(50000);
  }
  return false;
}

// The lines of the load's hit log; each must be one whole hit line.
int WholeHitLines() {
  const std::regex layout(std::string(counter_test::kHitHead) +
                          counter_test::Literal("A:(null)          H:(null)          "
                                                "IP:(null)          FROM:(null)"));
  std::string log = harness::ReadFile(Counters() + "load.log");
  EXPECT_TRUE(log.empty() || log.back() == '\n') << "the last line is cut short";
  std::istringstream lines(log);
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    ++count;
    if (!std::regex_match(line, layout)) ADD_FAILURE() << "line " << count << " is torn: " << line;
  }
  return count;
}

// counter.fcgi --processes 2, with what it says on standard error kept in a file.
class FastcgiSupervisor : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!harness::Exists(counter_test::kCgiFcgi)) {
      if (getenv("KORVELIN_E2E_REQUIRED") != nullptr) FAIL() << "cgi-fcgi (libfcgi-bin) is missing";
      GTEST_SKIP() << counter_test::kCgiFcgi << " is missing: install the Debian package libfcgi-bin";
    }
    const std::string dir = harness::ScratchDir("fastcgi-supervisor");
    socket_ = dir + "/counter.sock";
    errors_ = dir + "/errors";
  }
  void TearDown() override {
    if (supervisor_ <= 0) return;
    kill(supervisor_, SIGKILL);  // its workers follow it
    waitpid(supervisor_, nullptr, 0);
  }
  void Start() {
    harness::ResetDataRoot();
    supervisor_ = counter_test::StartFastcgi(socket_, {"--processes", "2"}, errors_);
    workers_ = Workers(supervisor_, 2);
    ASSERT_EQ(workers_.size(), 2u);
  }
  // Sends the supervisor the signal and returns its wait status once it has ended.
  int StopWith(int signal, double* seconds) {
    kill(supervisor_, signal);
    int status = AwaitEnd(supervisor_, seconds);
    supervisor_ = 0;
    return status;
  }

  std::string socket_;
  std::string errors_;
  pid_t supervisor_ = 0;
  std::vector<pid_t> workers_;
};

// Two workers are started, and with several clients asking at once, both take requests,
// none of which is lost.
TEST_F(FastcgiSupervisor, EveryWorkerServes) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Load load(socket_, 4);
  EXPECT_TRUE(EachServes(workers_));
  load.Stop();
  double seconds = 0;
  EXPECT_EQ(Ending(StopWith(SIGTERM, &seconds)), "exit 0");
  EXPECT_EQ(WholeHitLines(), load.answered());
  EXPECT_EQ(load.unanswered(), 0);
  EXPECT_EQ(load.cut_short(), 0);
}

// The worker the supervisor started in place of `gone`, beside `kept`; 0 when none came
// within a generous wait.
pid_t AwaitReplacement(pid_t supervisor, pid_t gone, pid_t kept) {
  for (int tick = 0; tick < 200; ++tick) {
    std::vector<pid_t> workers = Children(supervisor);
    bool replaced = workers.size() == 2 && std::count(workers.begin(), workers.end(), gone) == 0 &&
                    std::count(workers.begin(), workers.end(), kept) == 1;
    if (replaced) return workers[0] == kept ? workers[1] : workers[0];
    usleep(50000);
  }
  return 0;
}

// Workers killed outright under load: each is replaced, after a wait that doubles when
// the one killed had only just started, and the replacement serves. Only the request a
// killed worker had in hand is lost (it may have been logged without its answer); every
// answered request has its hit line.
TEST_F(FastcgiSupervisor, AKilledWorkerIsReplaced) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Load load(socket_, 4);
  ASSERT_TRUE(load.AwaitAnswers(20));
  const pid_t first = workers_[0], kept = workers_[1];
  ASSERT_EQ(kill(first, SIGKILL), 0);
  const pid_t second = AwaitReplacement(supervisor_, first, kept);
  ASSERT_NE(second, 0);
  EXPECT_TRUE(EachServes({second}));
  ASSERT_EQ(kill(second, SIGKILL), 0);
  auto killed_at = std::chrono::steady_clock::now();
  EXPECT_NE(AwaitReplacement(supervisor_, second, kept), 0);
  double replaced_after = SecondsSince(killed_at);
  load.Stop();
  double seconds = 0;
  EXPECT_EQ(Ending(StopWith(SIGTERM, &seconds)), "exit 0");
  const int lines = WholeHitLines();
  EXPECT_GE(lines, load.answered());
  EXPECT_LE(lines, load.answered() + 2);
  EXPECT_LE(load.unanswered(), 2);
  EXPECT_EQ(load.cut_short(), 0);
  const std::string errors = harness::ReadFile(errors_);
  for (const auto& [killed, delay] : {std::pair{first, 1}, std::pair{second, 2}}) {
    const std::string said = "worker " + std::to_string(killed) + " ended by signal 9; another starts in " +
                             std::to_string(delay) + " s\n";
    EXPECT_NE(errors.find(said), std::string::npos) << errors;
  }
  std::cout << "a worker killed young replaced after " << replaced_after << " s\n";
}

// Whether the process has ended: gone, or a zombie that whoever adopted it has yet to reap.
bool Ended(pid_t pid) {
  std::string stat = harness::ReadFile("/proc/" + std::to_string(pid) + "/stat");
  std::size_t name_end = stat.rfind(')');
  return name_end == std::string::npos || stat.compare(name_end, 3, ") Z") == 0;
}

bool AllEnded(const std::vector<pid_t>& pids) { return std::all_of(pids.begin(), pids.end(), Ended); }

// A stop under load: SIGTERM or SIGINT to the supervisor; SIGTERM to every process of
// the service, as systemd sends it, here to the workers first, so that the supervisor
// has seen them end (cleanly) and has their replacements pending when its own comes;
// and the supervisor killed outright, which the kernel passes on to the workers as
// SIGTERM. The workers end, in an orderly stop before the supervisor, and nothing is
// left holding the socket; every answered request has its hit line and no answer is
// cut short. A stop says nothing on standard error: its ends are no news.
TEST_F(FastcgiSupervisor, AStopEndsEveryWorkerAfterItsAnswer) {
  const struct {
    const char* name;
    int signal;
    bool workers_first;
    const char* ending;
  } cases[] = {
      {"SIGTERM to the supervisor", SIGTERM, false, "exit 0"},
      {"SIGINT to the supervisor", SIGINT, false, "exit 0"},
      {"SIGTERM to the workers, then the supervisor", SIGTERM, true, "exit 0"},
      {"SIGKILL to the supervisor", SIGKILL, false, "signal 9"},
  };
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Load load(socket_, 4);
    ASSERT_TRUE(load.AwaitAnswers(20)) << c.name;
    if (c.workers_first) {
      for (pid_t worker : workers_) kill(worker, SIGTERM);
      usleep(300000);
    }
    double seconds = 0;
    EXPECT_EQ(Ending(StopWith(c.signal, &seconds)), c.ending) << c.name;
    for (int tick = 0; c.signal == SIGKILL && tick < 200 && !AllEnded(workers_); ++tick) usleep(50000);
    EXPECT_TRUE(AllEnded(workers_)) << c.name;
    for (pid_t worker : workers_)
      if (!Ended(worker)) kill(worker, SIGKILL);  // one left behind would hold the suite
    // Nor is any other process left holding the socket, such as a worker started late.
    EXPECT_FALSE(counter_test::Listening(socket_)) << c.name;
    if (!c.workers_first) {
      EXPECT_EQ(harness::ReadFile(errors_), "") << c.name;
    }
    load.Stop();
    EXPECT_EQ(WholeHitLines(), load.answered()) << c.name;
    EXPECT_EQ(load.cut_short(), 0) << c.name;
    std::cout << c.name << ": stopped after " << seconds << " s, " << load.answered()
              << " requests answered\n";
  }
}

}  // namespace
