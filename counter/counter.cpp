#include "counter/counter.h"

#include <cstring>
#include <string_view>

#include "counter/guards.h"
#include "counter/hit_log.h"
#include "counter/people.h"
#include "counter/url_scheme.h"
#include "korvelin/base/strings.h"

#ifndef KORVELIN_HOME_URL
#error "KORVELIN_HOME_URL must be defined by the build"
#endif

namespace {
using korvelin::LiteralLength;

constexpr char kHomeUrl[] = KORVELIN_HOME_URL;
static_assert(LiteralLength(kHomeUrl) <= kCounterQueryMax, "the answer must hold the home page");

void Append(CounterAnswer* answer, const char* bytes, std::size_t length) {
  memcpy(answer->bytes + answer->length, bytes, length);
  answer->length += length;
}

// A Location without a status that is a path on this site is, by the CGI rules, served
// by the web server itself at the counter's address (Apache does so): the status line
// makes it a redirect on every server. An absolute address is answered as it always was.
void Answer(CounterAnswer* answer, const char* target, std::size_t length) {
  answer->length = 0;
  if (UrlSchemeLength(std::string_view(target, length)) == 0)
    Append(answer, kCounterStatusLine, LiteralLength(kCounterStatusLine));
  Append(answer, kCounterLocationLabel, LiteralLength(kCounterLocationLabel));
  answer->location_offset = answer->length;
  answer->location_length = length;
  Append(answer, target, length);
  Append(answer, kCounterHeaderEnd, LiteralLength(kCounterHeaderEnd));
}

void AnswerHome(CounterAnswer* answer) { Answer(answer, kHomeUrl, LiteralLength(kHomeUrl)); }

// Whether the request's hit is logged; the answer never depends on it.
bool Counted(const CounterRequest& request) {
  if constexpr (kCountPeopleOnly) return CountsAsPerson(request);
  return true;
}
}  // namespace

void CountAndRedirect(const CounterRequest& request, CounterAnswer* answer) {
  const char* query = request.query;
  std::size_t length = query != nullptr ? strlen(query) : 0;
  // A line break inside the query would end the header early and let the
  // query inject headers of its own, so such a query is refused outright.
  if (length == 0 || length > kCounterQueryMax || strpbrk(query, "\r\n") != nullptr)
    return AnswerHome(answer);
  const char* plus = static_cast<const char*>(memchr(query, '+', length));
  std::size_t target_length = plus != nullptr ? static_cast<std::size_t>(plus - query) : length;
  // An empty target still counts, but an empty Location would leave the visitor on a blank page.
  bool empty_target = target_length == 0;
  if (!empty_target && !RedirectAllowed(query, target_length)) return AnswerHome(answer);
  if (plus != nullptr && Counted(request)) LogHit(plus + 1, length - target_length - 1, request);
  if (empty_target) return AnswerHome(answer);
  Answer(answer, query, target_length);
}
