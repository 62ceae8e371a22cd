// The counter as a server module calls it: through the C interface, with hit logs kept
// open between hits. The answer is the CGI answer's Location; a kept log still mends a
// torn line, and a log moved aside is left at once after a reopen and within a second
// without one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "counter/counter.h"
#include "counter/module_shim.h"
#include "tests/counter/counter_test.h"

namespace {

using counter_test::Counters;
using counter_test::HitTail;
using counter_test::Literal;

korvelin_counter_request Request(const char* query) {
  return {query,   "192.0.2.7", nullptr, nullptr, "http://ref.example/", "/cgi-bin/counter.cgi",
          "GET",   nullptr,     nullptr, nullptr, nullptr,               nullptr};
}

std::string Location(const char* query) {
  korvelin_counter_request request = Request(query);
  korvelin_counter_answer answer;
  EXPECT_EQ(korvelin_counter_handle(&request, &answer), 0);
  EXPECT_EQ(answer.location_length, strlen(answer.location));
  return std::string(answer.location, answer.location_length);
}

// The whole lines the log holds, each the hit of Request().
std::string Lines(int count) {
  std::string line = counter_test::kHitHead +
                     Literal(HitTail("192.0.2.7", nullptr, nullptr, "http://ref.example/"));
  std::string lines;
  for (int i = 0; i < count; ++i) lines += line;
  return lines;
}

void ExpectLog(const std::string& path, const std::string& pattern) {
  std::string text = harness::ReadFile(path);
  EXPECT_TRUE(std::regex_match(text, std::regex(pattern))) << path << ":\n" << text;
}

TEST(CounterModuleShim, AnswersTheLocationTheCgiAnswerHolds) {
  // The usual build reads no automated marks, so the modules need not look them up.
  EXPECT_EQ(korvelin_counter_counts_people_only(), 0);
  harness::ResetDataRoot();
  const char* queries[] = {"http://t.example/a?b=1+news", "/same/site.html+news", "+news",
                           "", "no-plus-sign", "http://x/\r\n+news"};
  for (const char* query : queries) {
    korvelin_counter_request request = Request(query);
    CounterAnswer cgi;
    CountAndRedirect({request.query, request.remote_addr, request.remote_host,
                      request.forwarded_for, request.referer, request.script_name,
                      request.method, request.user_agent, request.sec_purpose, request.purpose,
                      request.x_purpose, request.x_moz},
                     &cgi);
    std::string cgi_bytes(cgi.bytes, cgi.length);
    std::string location = Location(query);
    EXPECT_NE(cgi_bytes.find("Location: " + location + "\n\n"), std::string::npos)
        << query << " -> " << location;
  }
}

class KeptLogs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { korvelin_counter_keep_logs_open(); }
  // The data root is replaced under the logs kept open by the test before, as logrotate
  // moves them, and the handler is told so, as the server is.
  void SetUp() override {
    harness::ResetDataRoot();
    korvelin_counter_reopen_logs();
  }
  static std::string Log() { return Counters() + "kept.log"; }
  static void Hit() { Location("http://t/+kept"); }
};

TEST_F(KeptLogs, MendTornLinesWrittenThroughAnotherDescriptor) {
  Hit();
  {
    int other = open(Log().c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(other, 0);
    ASSERT_EQ(write(other, "torn", 4), 4);
    close(other);
  }
  Hit();
  Hit();
  ExpectLog(Log(), Lines(1) + "torn" + Lines(3));
}

TEST_F(KeptLogs, LeaveAMovedLogAtOnceAfterAReopen) {
  Hit();
  ASSERT_EQ(rename(Log().c_str(), (Log() + ".1").c_str()), 0);
  korvelin_counter_reopen_logs();
  Hit();
  ExpectLog(Log() + ".1", Lines(1));
  ExpectLog(Log(), Lines(1));
}

TEST_F(KeptLogs, LeaveAMovedLogWithinASecondWithoutAReopen) {
  Hit();
  ASSERT_EQ(rename(Log().c_str(), (Log() + ".1").c_str()), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  Hit();
  ExpectLog(Log() + ".1", Lines(1));
  ExpectLog(Log(), Lines(1));
}

// A log replaced by something that is no regular file is refused, not written through
// the descriptor kept from before.
TEST_F(KeptLogs, RefuseALogReplacedByADirectory) {
  Hit();
  ASSERT_EQ(unlink(Log().c_str()), 0);
  ASSERT_EQ(mkdir(Log().c_str(), 0755), 0);
  korvelin_counter_reopen_logs();
  Hit();
  std::string journal = harness::ReadFile(harness::DataRoot() + "allerror/counter.txt");
  EXPECT_NE(journal.find("Can't open file " + Log()), std::string::npos) << journal;
}

}  // namespace
