// The counting handler called directly with a request record, the way a front end
// calls it: everything it needs, the journal's name and the client's values included,
// comes from the record, whatever the process environment holds.
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "counter/counter.h"
#include "tests/counter/counter_test.h"

// Declared here so the constructor can copy every entry of the current environment before clearing
// it.
extern char** environ;

namespace {

using counter_test::Literal;

// For one scope the process environment holds exactly the entries given; the test
// program's own comes back after it.
class ProcessEnvironment {
 public:
  // Saves each current entry as its full "NAME=value" string before replacing them all. The
  // destructor later feeds these saved strings back through Replace.
  explicit ProcessEnvironment(const std::vector<std::string>& entries) {
    for (char** entry = environ; *entry != nullptr; ++entry) saved_.emplace_back(*entry);
    Replace(entries);
  }
  ~ProcessEnvironment() { Replace(saved_); }
  ProcessEnvironment(const ProcessEnvironment&) = delete;
  ProcessEnvironment& operator=(const ProcessEnvironment&) = delete;

 private:
  // Empties the environment, then sets each entry split at its first '='. A value that itself
  // holds '=' keeps it, since only the first one separates the name.
  static void Replace(const std::vector<std::string>& entries) {
    clearenv();
    for (const std::string& entry : entries) {
      std::size_t equals = entry.find('=');
      setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
  }

  std::vector<std::string> saved_;
};

// Runs the handler into a fresh CounterAnswer and keeps exactly answer.length bytes, so the answer
// needs no terminating zero.
std::string Answered(const CounterRequest& request) {
  CounterAnswer answer;
  CountAndRedirect(request, &answer);
  return std::string(answer.bytes, answer.length);
}

TEST(CounterRequestRecord, IsAllTheHandlerReads) {
  const struct {
    const char* what;
    std::vector<std::string> environment;
  } cases[] = {
      {"empty environment", {}},
      {"another request's environment",
       {"QUERY_STRING=http://other.example/+other", "SCRIPT_NAME=/cgi-bin/other.cgi",
        "REMOTE_ADDR=198.51.100.66", "REMOTE_HOST=other.example", "HTTP_X_FORWARDED_FOR=6.6.6.6",
        "HTTP_REFERER=http://other.example/"}},
  };
  // The request record carries the script name, the client's address, host and forwarded chain,
  // and the referer; the last four fields are left null. None of these values appear in either
  // environment case.
  CounterRequest request = {"http://t.example/+record",   "192.0.2.7",
                            "client.example",             "10.0.0.1, 10.0.0.2",
                            "http://ref.example/page",    "/cgi-bin/record.cgi",
                            "GET",                        "Mozilla/5.0",
                            nullptr,                      nullptr,
                            nullptr,                      nullptr};
  // Differs from the request only in its query: the name after '+' holds a slash.
  CounterRequest refused = request;
  refused.query = "http://t.example/+a/b";
  for (const auto& c : cases) {
    // Each case starts from an empty data root, so the directory listings below see only the files
    // this case's two calls made.
    harness::ResetDataRoot();
    std::string answer, refused_answer;
    {
      // The case's environment is in force only around the two handler calls and is restored when
      // the block ends.
      ProcessEnvironment environment(c.environment);
      answer = Answered(request);
      refused_answer = Answered(refused);
    }
    // Both answers redirect to the address before '+', even the refused request's.
    EXPECT_EQ(answer, "Location: http://t.example/\n\n") << c.what;
    EXPECT_EQ(refused_answer, "Location: http://t.example/\n\n") << c.what;

    // Only record.log exists, so the refused name a/b made no counter file. The name comes from
    // the query's "+record", not from the other environment's "+other".
    EXPECT_EQ(harness::ListDir(counter_test::Counters()), std::vector<std::string>{"record.log"})
        << c.what;
    std::string log = harness::ReadFile(counter_test::Counters() + "record.log");
    std::regex hit(counter_test::kHitHead +
                   Literal(counter_test::HitTail("192.0.2.7", "client.example", "10.0.0.1, 10.0.0.2",
                                                 "http://ref.example/page")));
    EXPECT_TRUE(std::regex_match(log, hit)) << c.what << ": " << log;

    // The journal is named record.txt after the record's /cgi-bin/record.cgi. With the empty
    // environment there is no SCRIPT_NAME at all to name it from.
    std::string allerror = harness::DataRoot() + "allerror/";
    EXPECT_EQ(harness::ListDir(allerror), std::vector<std::string>{"record.txt"}) << c.what;
    std::regex entry("\\d\\d\\.\\d\\d\\.\\d{4}, \\d\\d:\\d\\d:\\d\\d\n" +
                     Literal("A=192.0.2.7  H=client.example  IP=10.0.0.1, 10.0.0.2\n"
                             "Refused counter name a/b (it contains a slash)\n\n"));
    std::string journal = harness::ReadFile(allerror + "record.txt");
    EXPECT_TRUE(std::regex_match(journal, entry)) << c.what << ": " << journal;
  }
}

}  // namespace
