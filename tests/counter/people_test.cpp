// The counter built to count people only, through counter.cgi and counter.fcgi: every
// request is redirected with the same answer, and only a person's visit is logged.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/counter/counter_test.h"

namespace {

using counter_test::Counters;

// The counter name follows the last plus sign, and the part before it is the target; every request
// below gets exactly kAnswer back, whether or not it is logged.
const char kQuery[] = "http://t.example/page+people";
const char kAnswer[] = "Location: http://t.example/page\n\n";

// A user agent of `length` bytes whose crawler token ends it, after browser-like filler.
std::string AgentEndingAt(std::size_t length) {
  // The length counts the agent value only, not the "HTTP_USER_AGENT=" prefix, and must be at
  // least 21 bytes (12 for start plus 9 for token). For 512 there are 491 x's, so the token fills
  // bytes 503 to 511 and ends inside the first 512. For 513 its last byte is byte 512, so only
  // "Googlebo" lies inside the first 512 bytes.
  const std::string start = "Mozilla/5.0 ", token = "Googlebot";
  return "HTTP_USER_AGENT=" + start + std::string(length - start.size() - token.size(), 'x') + token;
}

// Each case pairs CGI variables with whether the people-only build should log the visit; the usual
// build is expected to log all of them.
struct Request {
  const char* what;
  std::vector<std::string> variables;  // besides the query; the method is GET unless named
  bool person;
};

// Built once on first use, so the 20000-byte agent and the AgentEndingAt strings are made a single
// time and shared by both tests below.
const std::vector<Request>& Requests() {
  static const std::vector<Request> requests = {
      {"GET", {}, true},
      {"HEAD", {"REQUEST_METHOD=HEAD"}, false},
      {"POST", {"REQUEST_METHOD=POST"}, true},
      {"Chromium prefetch", {"HTTP_SEC_PURPOSE=prefetch"}, false},
      {"Chromium prerender", {"HTTP_SEC_PURPOSE=prefetch;prerender"}, false},
      {"Chromium private prefetch", {"HTTP_SEC_PURPOSE=prefetch;anonymous-client-ip"}, false},
      {"older prefetch", {"HTTP_PURPOSE=prefetch"}, false},
      {"Safari preview", {"HTTP_X_PURPOSE=preview"}, false},
      {"Firefox prefetch", {"HTTP_X_MOZ=prefetch"}, false},
      {"purpose in other case, after a blank", {"HTTP_X_MOZ= PREFETCH"}, false},
      {"purpose that is no prefetch", {"HTTP_SEC_PURPOSE=prefetching"}, true},
      {"empty purpose", {"HTTP_PURPOSE="}, true},
      {"Googlebot",
       {"HTTP_USER_AGENT=Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)"},
       false},
      {"bingbot",
       {"HTTP_USER_AGENT=Mozilla/5.0 AppleWebKit/537.36 (KHTML, like Gecko; compatible; "
        "bingbot/2.0; +http://www.bing.com/bingbot.htm) Chrome/116.0.1938.76 Safari/537.36"},
       false},
      {"YandexBot", {"HTTP_USER_AGENT=Mozilla/5.0 (compatible; YandexBot/3.0; +http://yandex.com/bots)"},
       false},
      {"facebookexternalhit",
       {"HTTP_USER_AGENT=facebookexternalhit/1.1 (+http://www.facebook.com/externalhit_uatext.php)"},
       false},
      {"Slack", {"HTTP_USER_AGENT=Slackbot-LinkExpanding 1.0 (+https://api.slack.com/robots)"}, false},
      {"Discord", {"HTTP_USER_AGENT=Mozilla/5.0 (compatible; Discordbot/2.0; +https://discordapp.com)"},
       false},
      {"Telegram", {"HTTP_USER_AGENT=TelegramBot (like TwitterBot)"}, false},
      {"WhatsApp", {"HTTP_USER_AGENT=WhatsApp/2.23.20.0 A"}, false},
      {"Twitterbot", {"HTTP_USER_AGENT=Twitterbot/1.0"}, false},
      {"Chrome",
       {"HTTP_USER_AGENT=Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like "
        "Gecko) Chrome/131.0.0.0 Safari/537.36"},
       true},
      {"Firefox", {"HTTP_USER_AGENT=Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0"},
       true},
      {"Safari on an iPhone",
       {"HTTP_USER_AGENT=Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 "
        "(KHTML, like Gecko) Version/17.5 Mobile/15E148 Safari/604.1"},
       true},
      {"a Cubot phone",
       {"HTTP_USER_AGENT=Mozilla/5.0 (Linux; Android 12; CUBOT KINGKONG 7) AppleWebKit/537.36 (KHTML, "
        "like Gecko) Chrome/120.0.6099.144 Mobile Safari/537.36"},
       true},
      {"DuckDuckGo's browser",
       {"HTTP_USER_AGENT=Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Version/4.0 Chrome/124.0.0.0 Mobile DuckDuckGo/5 Safari/537.36"},
       true},
      {"Telegram's own browser",
       {"HTTP_USER_AGENT=Mozilla/5.0 (Linux; Android 13; SM-S911B; wv) AppleWebKit/537.36 (KHTML, like "
        "Gecko) Version/4.0 Chrome/120.0.6099.230 Mobile Safari/537.36 Telegram-Android/10.6.2"},
       true},
      {"Facebook's own browser",
       {"HTTP_USER_AGENT=Mozilla/5.0 (iPhone; CPU iPhone OS 17_5 like Mac OS X) AppleWebKit/605.1.15 "
        "(KHTML, like Gecko) Mobile/15E148 [FBAN/FBIOS;FBAV/470.0.0.38.109;FBDV/iPhone15,2]"},
       true},
      {"empty user agent", {"HTTP_USER_AGENT="}, true},
      {"overlong user agent", {"HTTP_USER_AGENT=Mozilla/5.0 " + std::string(20000, 'x')}, true},
      // Only the first 512 bytes are looked at.
      {"crawler within the bytes looked at", {AgentEndingAt(512)}, false},
      {"crawler past the bytes looked at", {AgentEndingAt(513)}, true},
  };
  return requests;
}

// Copies the case's variables and appends the query, script name and client address; run is either
// a front's runner or harness::RunCounter.
harness::ProcessResult Send(const Request& request, harness::ProcessResult (*run)(const std::vector<std::string>&)) {
  std::vector<std::string> env = request.variables;
  // rfind with position 0 is a prefix test. Only the first variable is checked, so a case that
  // names its method must list it first, or GET would be added as well.
  if (request.variables.empty() || request.variables[0].rfind("REQUEST_METHOD=", 0) != 0)
    env.push_back("REQUEST_METHOD=GET");
  env.insert(env.end(), {"QUERY_STRING=" + std::string(kQuery), "SCRIPT_NAME=/cgi-bin/counter.cgi",
                         "REMOTE_ADDR=192.0.2.7"});
  return run(env);
}

// Any byte in people.log counts as a hit, so the data root must be reset before each request or an
// earlier hit would show through.
bool Logged() { return !harness::ReadFile(Counters() + "people.log").empty(); }

class PeopleOnly : public counter_test::FrontTest {};

TEST_P(PeopleOnly, RedirectsEveryRequestAndLogsOnlyPeople) {
  for (const Request& request : Requests()) {
    // Each request starts from a fresh data root, so no log or journal survives from the request
    // before.
    harness::ResetDataRoot();
    harness::ProcessResult result = Send(request, GetParam().run);
    EXPECT_EQ(result.exit_status, 0) << request.what;
    EXPECT_EQ(result.out, kAnswer) << request.what;
    EXPECT_EQ(Logged(), request.person) << request.what;
    // A skipped visit is not an error: nothing is journaled under allerror for persons or bots.
    EXPECT_TRUE(harness::ListDir(harness::DataRoot() + "allerror").empty()) << request.what;
  }
}

// One instance per front from Fronts(), named by FrontName. FrontTest::SetUp skips the fastcgi
// instance when its prepare step gives a reason, or fails it if KORVELIN_E2E_REQUIRED is set.
INSTANTIATE_TEST_SUITE_P(Fronts, PeopleOnly, ::testing::ValuesIn(counter_test::Fronts()),
                         counter_test::FrontName);

// The counter built as usual logs every one of them.
TEST(PeopleOnlyOff, CountsEveryRequest) {
  for (const Request& request : Requests()) {
    harness::ResetDataRoot();
    // Runs the usual build directly, not through a front, so here even HEAD, prefetches and
    // crawlers must leave a line.
    harness::ProcessResult result = Send(request, harness::RunCounter);
    EXPECT_EQ(result.out, kAnswer) << request.what;
    EXPECT_TRUE(Logged()) << request.what;
  }
}

}  // namespace
