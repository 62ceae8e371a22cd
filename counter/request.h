// One request to the counting redirect, whichever front end received it, and its answer.
#ifndef KORVELIN_COUNTER_REQUEST_H
#define KORVELIN_COUNTER_REQUEST_H

#include <cstddef>

#include "korvelin/base/strings.h"

// The values the counter reads from a request; an absent one is null. Everything the
// handling of a request needs comes from here, the error journal's name included.
struct CounterRequest {
  const char* query;          // QUERY_STRING: target, plus sign, counter name
  const char* remote_addr;    // REMOTE_ADDR
  const char* remote_host;    // REMOTE_HOST
  const char* forwarded_for;  // HTTP_X_FORWARDED_FOR
  const char* referer;        // HTTP_REFERER
  const char* script_name;    // SCRIPT_NAME, which names the error journal
  // What tells an automated request from a person's (counter/people.h).
  const char* method;       // REQUEST_METHOD
  const char* user_agent;   // HTTP_USER_AGENT
  const char* sec_purpose;  // HTTP_SEC_PURPOSE: Chromium's prefetches and prerenders
  const char* purpose;      // HTTP_PURPOSE: older prefetches
  const char* x_purpose;    // HTTP_X_PURPOSE: Safari's previews
  const char* x_moz;        // HTTP_X_MOZ: Firefox's prefetches
};

// The request from its CGI variables, whatever holds them: variable(name) gives the value
// of the variable name, or null when the request has none.
template <typename Variable>
CounterRequest ReadCounterRequest(Variable variable) {
  return {variable("QUERY_STRING"),         variable("REMOTE_ADDR"),     variable("REMOTE_HOST"),
          variable("HTTP_X_FORWARDED_FOR"), variable("HTTP_REFERER"),    variable("SCRIPT_NAME"),
          variable("REQUEST_METHOD"),       variable("HTTP_USER_AGENT"), variable("HTTP_SEC_PURPOSE"),
          variable("HTTP_PURPOSE"),         variable("HTTP_X_PURPOSE"),  variable("HTTP_X_MOZ")};
}

// The longest query the counter accepts; a longer one is sent to the home page.
inline constexpr std::size_t kCounterQueryMax = 1000;
// The lines an answer may hold around its target, longest first.
inline constexpr char kCounterStatusLine[] = "Status: 302 Found\n";
inline constexpr char kCounterLocationLabel[] = "Location: ";
inline constexpr char kCounterHeaderEnd[] = "\n\n";
// Room for the status line, "Location: ", the longest target or the home-page address,
// and the empty line.
inline constexpr std::size_t kCounterAnswerMax =
    korvelin::LiteralLength(kCounterStatusLine) + korvelin::LiteralLength(kCounterLocationLabel) +
    kCounterQueryMax + korvelin::LiteralLength(kCounterHeaderEnd);

// The answer bytes: a Location header (after a status line when the target is a path
// on this site) and the empty line that ends the header. A server module answers with
// the Location value alone, which lies within the bytes.
struct CounterAnswer {
  char bytes[kCounterAnswerMax];
  std::size_t length;
  std::size_t location_offset;
  std::size_t location_length;
};

#endif
