// The counter built with its abuse guards on: redirects only to this site and the
// listed hosts (home.example, Site.Example), and hits only in hit logs that exist; and
// with the address prefix 24/48: addresses shortened, no host names.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/counter/counter_test.h"

namespace {

using counter_test::Counters;
using counter_test::HitTail;
using counter_test::kHitHead;
using counter_test::Literal;

const std::string kHome = std::string("Location: ") + KORVELIN_TEST_HOME + "\n\n";

harness::ProcessResult GuardedHit(const std::string& query, std::vector<std::string> env = {}) {
  env.insert(env.end(), {"QUERY_STRING=" + query, "SCRIPT_NAME=/cgi-bin/counter.cgi"});
  return harness::Run(KORVELIN_TEST_GUARDED_COUNTER, env);
}

// The request's client values as CGI variables; null leaves one unset.
std::vector<std::string> ClientEnv(const char* addr, const char* host, const char* forwarded) {
  std::vector<std::string> env;
  if (addr != nullptr) env.push_back(std::string("REMOTE_ADDR=") + addr);
  if (host != nullptr) env.push_back(std::string("REMOTE_HOST=") + host);
  if (forwarded != nullptr) env.push_back(std::string("HTTP_X_FORWARDED_FOR=") + forwarded);
  return env;
}

TEST(GuardedCounter, FollowsOnlyThisSiteAndListedHosts) {
  const struct {
    std::string query;
    std::string location;  // empty: sent to the home page
    bool logged;
  } cases[] = {
      {"/page.html?a=1+open", "/page.html?a=1", true},
      {"/+open", "/", true},
      {"/page.html", "/page.html", false},  // no counter named
      {"http://site.example/a+open", "http://site.example/a", true},
      {"HTTPS://SITE.EXAMPLE:8443/x+open", "HTTPS://SITE.EXAMPLE:8443/x", true},
      {"http://home.example+open", "http://home.example", true},
      {"+open", "", true},  // no target: counted, sent home
      {"//evil.example/+open", "", false},
      {"/\\evil.example/+open", "", false},
      {"/\t/evil.example/+open", "", false},
      {"http://evil.example/+open", "", false},
      {"http://evil.example/", "", false},
      {"http://site.example@evil.example/+open", "", false},
      {"http://site.example.evil.example/+open", "", false},
      {"http://evil.example\\@site.example/+open", "", false},
      {"http:site.example/+open", "", false},
      {"ftp://site.example/+open", "", false},
      {"javascript:alert(1)//+open", "", false},
      {"page.html+open", "", false},
  };
  for (const auto& c : cases) {
    harness::ResetDataRoot();
    harness::WriteFile(Counters() + "open.log", "");
    harness::ProcessResult result = GuardedHit(c.query);
    EXPECT_EQ(result.exit_status, 0) << c.query;
    std::string status = c.location.empty() || c.location[0] != '/' ? "" : "Status: 302 Found\n";
    EXPECT_EQ(result.out, c.location.empty() ? kHome : status + "Location: " + c.location + "\n\n")
        << c.query;
    EXPECT_EQ(harness::ReadFile(Counters() + "open.log").empty(), !c.logged) << c.query;
    EXPECT_EQ(harness::ListDir(Counters()), std::vector<std::string>{"open.log"}) << c.query;
    EXPECT_EQ(harness::ListDir(harness::DataRoot() + "allerror"), std::vector<std::string>{})
        << c.query;
  }
}

// Only the operator opens a counter: an unknown name is redirected, creates nothing
// and journals nothing, so requests cannot fill the disk with files.
TEST(GuardedCounter, UnknownCounterCreatesNothing) {
  harness::ResetDataRoot();
  harness::ProcessResult result = GuardedHit("/page+unknown");
  EXPECT_EQ(result.out, "Status: 302 Found\nLocation: /page\n\n");
  EXPECT_TRUE(harness::ListDir(Counters()).empty());
  EXPECT_TRUE(harness::ListDir(harness::DataRoot() + "allerror").empty());
  // A known counter whose log cannot be opened is still a failure worth journaling.
  harness::RemoveTree(Counters());
  harness::WriteFile(harness::DataRoot() + "counters", "not a directory");
  GuardedHit("/page+unknown");
  EXPECT_NE(harness::ReadFile(harness::DataRoot() + "allerror/counter.txt").find("Can't open file"),
            std::string::npos);
}

// The line keeps its layout: the same tags and padding, with the shortened values in it.
TEST(GuardedCounter, KeepsOnlyAddressPrefixesAndNoHostName) {
  const struct {
    const char* addr;
    const char* host;
    const char* forwarded;
    const char* kept_addr;  // null: absent
    const char* kept_forwarded;
  } cases[] = {
      {"203.0.113.7", "client.example", "198.51.100.23, 192.0.2.200", "203.0.113.0",
       "198.51.100.0, 192.0.2.0"},
      {"2001:db8:85a3:8d3:1319:8a2e:370:7348", nullptr, "203.0.113.7,2001:db8::1",
       "2001:db8:85a3::", "203.0.113.0,2001:db8::"},
      {"::ffff:203.0.113.7", "h", nullptr, "::ffff:203.0.113.0", nullptr},
      {"unknown", "client.example", "203.0.113.7, unknown", nullptr, nullptr},
      {"", nullptr, "", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    harness::ResetDataRoot();
    harness::WriteFile(Counters() + "open.log", "");
    harness::ProcessResult result =
        GuardedHit("/page+open", ClientEnv(c.addr, c.host, c.forwarded));
    EXPECT_EQ(result.out, "Status: 302 Found\nLocation: /page\n\n") << c.addr;
    std::string line = harness::ReadFile(Counters() + "open.log");
    EXPECT_TRUE(std::regex_match(
        line, std::regex(kHitHead + Literal(HitTail(c.kept_addr, nullptr, c.kept_forwarded,
                                                        nullptr)))))
        << line;
  }
}

// The journal's entry about a hit says no more of the visitor than the hit line would.
TEST(GuardedCounter, JournalsOnlyAddressPrefixes) {
  harness::ResetDataRoot();
  harness::RemoveTree(Counters());
  harness::WriteFile(Counters().substr(0, Counters().size() - 1), "not a directory");
  GuardedHit("/page+open", ClientEnv("203.0.113.7", "client.example", "198.51.100.23"));
  std::string journal = harness::ReadFile(harness::DataRoot() + "allerror/counter.txt");
  EXPECT_NE(journal.find("\nA=203.0.113.0  H=(null)  IP=198.51.100.0\nCan't open file"),
            std::string::npos)
      << journal;
}

}  // namespace
