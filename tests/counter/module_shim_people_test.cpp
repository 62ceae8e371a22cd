// The C interface of the server modules, built to count people only: each value that marks
// a request as automated reaches the handler from its own field of the C record.
#include <string>

#include <gtest/gtest.h>

#include "counter/module_shim.h"
#include "tests/counter/counter_test.h"

namespace {

korvelin_counter_request PersonsRequest() {
  return {"http://t.example/+people", "192.0.2.7", nullptr, nullptr, nullptr, "/cgi-bin/counter.cgi",
          "GET", "Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0",
          nullptr, nullptr, nullptr, nullptr};
}

bool HandledAndLogged(const korvelin_counter_request& request) {
  harness::ResetDataRoot();
  korvelin_counter_answer answer;
  EXPECT_EQ(korvelin_counter_handle(&request, &answer), 0);
  EXPECT_EQ(std::string(answer.location), "http://t.example/");
  return !harness::ReadFile(counter_test::Counters() + "people.log").empty();
}

TEST(CounterModuleShimPeopleOnly, ReadsEachMarkFromItsField) {
  // The modules look the marks up only when the counter says it reads them.
  EXPECT_EQ(korvelin_counter_counts_people_only(), 1);
  EXPECT_TRUE(HandledAndLogged(PersonsRequest()));
  const struct {
    const char* korvelin_counter_request::*field;
    const char* value;
  } marks[] = {
      {&korvelin_counter_request::method, "HEAD"},
      {&korvelin_counter_request::user_agent, "Mozilla/5.0 (compatible; Googlebot/2.1)"},
      {&korvelin_counter_request::sec_purpose, "prefetch;prerender"},
      {&korvelin_counter_request::purpose, "prefetch"},
      {&korvelin_counter_request::x_purpose, "preview"},
      {&korvelin_counter_request::x_moz, "prefetch"},
  };
  for (const auto& mark : marks) {
    korvelin_counter_request request = PersonsRequest();
    request.*mark.field = mark.value;
    EXPECT_FALSE(HandledAndLogged(request)) << mark.value;
  }
}

}  // namespace
