// counter.fcgi's own start-up and connection handling: what it refuses to start from,
// and a peer that never finishes its request.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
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

}  // namespace
