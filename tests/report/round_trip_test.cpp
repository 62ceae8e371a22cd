// The hit line from both ends: request values go through the real counter.cgi into a
// hit log and come back, line for line, from counter-report --csv --hits as the same
// fields. What the two programs do to a value on the way is only what they promise: a
// CR or LF becomes a space, and an absent value is an empty field.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/harness.h"

namespace {

using Row = std::vector<std::string>;

// The rows of an RFC 4180 text with CRLF row ends and no line break inside a field.
std::vector<Row> ParseCsv(const std::string& text) {
  std::vector<Row> rows;
  std::size_t at = 0;
  while (at < text.size()) {
    Row row;
    std::string field;
    bool quoted = false;
    for (; at < text.size(); ++at) {
      char c = text[at];
      if (quoted && c == '"' && at + 1 < text.size() && text[at + 1] == '"') {
        field += '"';
        ++at;
      } else if (c == '"') {
        quoted = !quoted;
      } else if (!quoted && c == ',') {
        row.push_back(field);
        field.clear();
      } else if (!quoted && c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
        at += 2;
        break;
      } else {
        field += c;
      }
    }
    row.push_back(field);
    rows.push_back(row);
  }
  return rows;
}

// One request's logged values; null for a variable the request lacks.
struct Values {
  const char* what;
  const char* client;     // REMOTE_ADDR
  const char* host;       // REMOTE_HOST
  const char* forwarded;  // HTTP_X_FORWARDED_FOR
  std::string referer;    // HTTP_REFERER; kNoReferer for none
};
const std::string kNoReferer = "<none>";

const std::string kLongReferer = "http://long.example/?" + std::string(5000, 'q');
const std::string kForged = "Date: 01.01.2026 Time: 00:00:00 A:6.6.6.6";
const std::string kForgingClient = "1.2.3.4\n" + kForged;

const Values kRows[] = {
    {"short", "127.0.0.1", nullptr, "10.0.0.1", "http://ref.example/page"},
    {"ipv6", "2001:db8:85a3::8a2e:370:7334", "host.example", "", "https://example.org/a?b=1&c=2"},
    {"exactly the padding", "192.168.100.200", "a-very-long-host-name.client.example.net",
     "10.0.0.1, 10.0.0.2", kNoReferer},
    {"all absent", nullptr, nullptr, nullptr, kNoReferer},
    {"all empty", "", "", "", ""},
    {"forwarded list", "10.1.1.1", nullptr, "203.0.113.9, 198.51.100.77, 192.0.2.200",
     "http://example.org/x"},
    // The writer mends line breaks into spaces; a value longer than the padding keeps
    // the spaces at its end.
    {"line breaks", "\n1.2.3.4", "h\r\nx", "10.0.0.1, 10.0.0.2\r\n", "http://r/\n" + kForged},
    {"forged line in the client", kForgingClient.c_str(), nullptr, nullptr, "http://r/\r"},
    {"tags inside short values", "x H:y", "x IP:y", "a FROM:b", "http://t/ A:1 H:2 IP:3 FROM:4"},
    {"windows-1251", "10.0.0.5", "\xcf\xf0\xe8\xec\xe5\xf0.example", "\x80\x98\xff",
     "http://\xef\xf0\xe8\xec\xe5\xf0.example/?q=\xc0\xff"},
    {"long referer", "10.0.0.6", nullptr, nullptr, kLongReferer},
    {"odd referer", "10.0.0.7", nullptr, nullptr, "  spaced, \"quoted\" and, commas  "},
};

// Every value written as the counter promises, and read as the report promises.
std::string Expected(const char* value) {
  std::string text = value != nullptr ? value : "";
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

std::vector<std::string> Environment(const Values& values) {
  std::vector<std::string> env{"QUERY_STRING=http://t.example/+trip",
                               "SCRIPT_NAME=/cgi-bin/counter.cgi"};
  auto add = [&env](const char* name, const char* value) {
    if (value != nullptr) env.push_back(std::string(name) + "=" + value);
  };
  add("REMOTE_ADDR", values.client);
  add("REMOTE_HOST", values.host);
  add("HTTP_X_FORWARDED_FOR", values.forwarded);
  add("HTTP_REFERER", values.referer == kNoReferer ? nullptr : values.referer.c_str());
  return env;
}

TEST(HitLineRoundTrip, ValuesComeBackFromTheReportAsTheCounterWroteThem) {
  harness::ResetDataRoot();
  for (const Values& values : kRows) {
    harness::ProcessResult hit = harness::RunCounter(Environment(values));
    ASSERT_EQ(hit.out, "Location: http://t.example/\n\n") << values.what;
  }
  harness::ProcessResult report = harness::RunCommand(
      {KORVELIN_TEST_REPORT, "--csv", "--hits", harness::DataRoot() + "counters"}, {"TZ=UTC"});
  ASSERT_EQ(report.exit_status, 0);
  EXPECT_EQ(report.err, "");  // no line was skipped as malformed
  std::vector<Row> rows = ParseCsv(report.out);
  ASSERT_EQ(rows.size(), std::size(kRows) + 1);
  EXPECT_EQ(rows[0], (Row{"counter", "local_time", "client", "host", "forwarded_for", "referer"}));
  const std::regex moment("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d");
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const Values& values = kRows[i];
    const Row& row = rows[i + 1];
    ASSERT_EQ(row.size(), 6u) << values.what;
    EXPECT_EQ(row[0], "trip") << values.what;
    EXPECT_TRUE(std::regex_match(row[1], moment)) << values.what << ": " << row[1];
    EXPECT_EQ(row[2], Expected(values.client)) << values.what;
    EXPECT_EQ(row[3], Expected(values.host)) << values.what;
    EXPECT_EQ(row[4], Expected(values.forwarded)) << values.what;
    EXPECT_EQ(row[5], Expected(values.referer == kNoReferer ? nullptr : values.referer.c_str()))
        << values.what;
  }
}

}  // namespace
