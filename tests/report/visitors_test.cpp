// Visitors: distinct client addresses per day, added up over the days. First
// counter-report over two servers' logs of one counter whose figures are
// known (fixtures/visitors): a client seen twice on a day, a client on both
// sides of midnight, a hit written a second late after one of the next day,
// absent clients, and days that both servers logged. Then the tally on hits in
// every order it is defined for, and the open days' memory over thousands of days.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "report/tally.h"
#include "report/visitor_window.h"
#include "tests/common/harness.h"

namespace {
const std::string kVisitors = std::string(KORVELIN_REPORT_FIXTURES) + "/visitors";

harness::ProcessResult ReportShop(std::vector<std::string> args) {
  args.insert(args.begin(), {KORVELIN_TEST_REPORT, "--today", "2026-03-12"});
  args.insert(args.end(), {kVisitors + "/server1", kVisitors + "/server2"});
  return harness::RunCommand(args, {"TZ=UTC"});
}

// Every form gives the same days: 9 March 6 hits by 3 visitors (one of them
// three times, once a second late after a hit of the 10th), the 10th 3 by 2,
// the 11th 1 by 1, the 12th 4 by 1 (the same address on both servers).
TEST(VisitorsTest, EveryFormGivesVisitorsBesideHits) {
  harness::ProcessResult text = ReportShop({"--counter", "shop"});
  EXPECT_EQ(text.exit_status, 0);
  EXPECT_NE(text.out.find("\nshop\n"
                          "  hits         14 in all, 4 today, 14 in the last 7 days, 14 in the last 30 days\n"
                          "  visitors     7 in all, 1 today, 7 in the last 7 days, 7 in the last 30 days\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("  clients      5 distinct addresses\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("  per day       hits  visitors\n"
                          "    2026-03-09     6         3\n"
                          "    2026-03-10     3         2\n"
                          "    2026-03-11     1         1\n"
                          "    2026-03-12     4         1\n\n"),
            std::string::npos)
      << text.out;

  harness::ProcessResult summary = ReportShop({"--csv"});
  EXPECT_EQ(summary.exit_status, 0);
  EXPECT_NE(summary.out.find("\r\nshop,14,4,14,14,2026-03-09T09:00:00,2026-03-12T11:00:00,5,7,"),
            std::string::npos)
      << summary.out;

  harness::ProcessResult days = ReportShop({"--csv", "--counter", "shop"});
  EXPECT_EQ(days.exit_status, 0);
  EXPECT_EQ(days.out,
            "counter,date,hits,visitors\r\n"
            "shop,2026-03-09,6,3\r\nshop,2026-03-10,3,2\r\nshop,2026-03-11,1,1\r\nshop,2026-03-12,4,1\r\n");

  std::string page_path = harness::ScratchDir("visitors_page") + "/report.html";
  ASSERT_EQ(ReportShop({"--html", page_path}).exit_status, 0);
  std::string page = harness::ReadFile(page_path);
  // Each day's visitors as a bar of their own, and both figures in words in
  // the title of the day's hits bar.
  std::regex bar("<rect class=\"visitors\" data-day=\"([0-9-]+)\" data-visitors=\"([0-9]+)\"");
  std::vector<std::string> bars;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), bar); it != std::sregex_iterator(); ++it)
    bars.push_back((*it)[1].str() + "=" + (*it)[2].str());
  EXPECT_EQ(bars, (std::vector<std::string>{"2026-03-09=3", "2026-03-10=2", "2026-03-11=1", "2026-03-12=1"}));
  for (const char* title : {"<title>2026-03-09: 6 hits, 3 visitors</title>",
                            "<title>2026-03-11: 1 hit, 1 visitor</title>"})
    EXPECT_NE(page.find(title), std::string::npos) << title;
  EXPECT_NE(page.find("<th>Hits</th><th>Visitors</th>"), std::string::npos);
  EXPECT_NE(page.find("<td>14</td><td>7</td>"), std::string::npos);
}

// One log of hits: its counter, and each hit's day and client address.
struct Log {
  std::string counter;
  std::vector<std::pair<int, std::string>> hits;
};

// The tally's figures per counter and day, as "counter day=hits/visitors ...",
// counters separated by "; ", each ending with its visitors in all.
std::string TallyOf(const std::vector<Log>& logs) {
  Tally tally;
  for (const Log& log : logs) {
    tally.BeginLog(log.counter);
    for (const auto& [day, client] : log.hits) {
      Hit hit;
      hit.day = day;
      hit.client = client;
      hit.referer = "(null)";
      tally.Add(hit);
    }
  }
  std::string text;
  for (const auto& [name, figures] : tally.counters()) {
    text += (text.empty() ? "" : "; ") + name;
    for (const auto& [day, counts] : figures.days)
      text += " " + std::to_string(day) + "=" + std::to_string(counts.hits) + "/" +
              std::to_string(counts.visitors);
    text += " all " + std::to_string(figures.visitors);
  }
  return text;
}

TEST(VisitorsTest, TallyCountsEachDaysAddressesInEveryOrderItIsDefinedFor) {
  struct Case {
    const char* what;
    std::vector<Log> logs;
    std::string expected;
  };
  const Case cases[] = {
      {"a client seen twice on a day is one visitor", {{"x", {{0, "a"}, {0, "a"}}}}, "x 0=2/1 all 1"},
      {"absent clients are no visitors", {{"x", {{0, "(null)"}, {0, ""}, {0, "a"}}}}, "x 0=3/1 all 1"},
      {"a client on both sides of midnight is a visitor of both days",
       {{"x", {{0, "a"}, {1, "a"}}}}, "x 0=1/1 1=1/1 all 2"},
      {"a hit written after one of the next day still meets its day's clients",
       {{"x", {{0, "a"}, {1, "b"}, {0, "a"}, {1, "b"}}}}, "x 0=2/1 1=2/1 all 2"},
      {"after a gap, the day before the newest is open again",
       {{"x", {{0, "a"}, {5, "a"}, {6, "a"}, {5, "a"}}}}, "x 0=1/1 5=2/1 6=1/1 all 3"},
      // Day 0 is closed by day 2: its late hits meet one another, not the hits it had before.
      {"a late hit counts against the late hits of its day only",
       {{"x", {{0, "a"}, {2, "b"}, {0, "a"}, {0, "a"}, {0, "c"}}}}, "x 0=4/3 2=1/1 all 4"},
      {"late hits of another day are that day's own",
       {{"x", {{5, "a"}}}, {"x", {{1, "a"}, {2, "a"}}}}, "x 1=1/1 2=1/1 5=1/1 all 3"},
      {"another log of the same counter continues its days",
       {{"x", {{0, "a"}}}, {"x", {{0, "a"}, {1, "b"}}}}, "x 0=2/1 1=1/1 all 2"},
      {"another counter's days are its own", {{"x", {{3, "a"}}}, {"y", {{3, "a"}}}},
       "x 3=1/1 all 1; y 3=1/1 all 1"},
  };
  for (const Case& c : cases) EXPECT_EQ(TallyOf(c.logs), c.expected) << c.what;
}

// Over 1,500 days of the same 100 clients, each twice a day, every day has its
// 100 visitors while no more than two days' addresses are ever held.
TEST(VisitorsTest, OpenDaysHoldTwoDaysOfAddressesHoweverManyDaysPass) {
  constexpr int kDays = 1500;
  constexpr int kClients = 100;
  VisitorWindow window;
  uint64_t visitors = 0;
  std::size_t most_held = 0;
  for (int day = 0; day < kDays; ++day) {
    for (int round = 0; round < 2; ++round)
      for (int client = 0; client < kClients; ++client)
        visitors += window.Add(day, "10.0.0." + std::to_string(client + 1)) ? 1 : 0;
    most_held = std::max(most_held, window.held());
  }
  EXPECT_EQ(visitors, uint64_t{kDays} * kClients);
  EXPECT_LE(most_held, std::size_t{2} * kClients);
}
}  // namespace
