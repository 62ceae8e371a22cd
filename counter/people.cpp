#include "counter/people.h"

#include <strings.h>

#include <cstring>
#include <initializer_list>
#include <string_view>

#include "counter/automated_agents.h"

namespace {

// The first tokens of a purpose header that mark a fetch made ahead of a click or for a
// preview: "prefetch;prerender" and "prefetch;anonymous-client-ip" are Chromium's too.
constexpr std::string_view kAheadOfAClick[] = {"prefetch", "prerender", "preview"};

// The value's first token: after leading blanks, up to a blank, ';' or ','.
std::string_view FirstToken(const char* value) {
  value += strspn(value, " \t");
  return std::string_view(value, strcspn(value, " \t;,"));
}

bool FetchedAhead(const char* purpose) {
  if (purpose == nullptr) return false;
  std::string_view token = FirstToken(purpose);
  for (std::string_view word : kAheadOfAClick)
    if (token.size() == word.size() && strncasecmp(token.data(), word.data(), word.size()) == 0)
      return true;
  return false;
}

}  // namespace

bool CountsAsPerson(const CounterRequest& request) {
  // HTTP's methods are case-sensitive: "head" is no HEAD request.
  if (request.method != nullptr && strcmp(request.method, "HEAD") == 0) return false;
  for (const char* purpose : {request.sec_purpose, request.purpose, request.x_purpose, request.x_moz})
    if (FetchedAhead(purpose)) return false;
  return request.user_agent == nullptr || !AutomatedAgent(request.user_agent);
}
