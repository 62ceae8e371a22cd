// One request to the counting redirect, whichever front end received it, and its answer.
#ifndef KORVELIN_COUNTER_REQUEST_H
#define KORVELIN_COUNTER_REQUEST_H

#include <cstddef>

// The values the counter reads from a request; an absent one is null.
struct CounterRequest {
  const char* query;          // QUERY_STRING: target, plus sign, counter name
  const char* remote_addr;    // REMOTE_ADDR
  const char* remote_host;    // REMOTE_HOST
  const char* forwarded_for;  // HTTP_X_FORWARDED_FOR
  const char* referer;        // HTTP_REFERER
  const char* script_name;    // SCRIPT_NAME, which names the error journal
};

// The longest query the counter accepts; a longer one is sent to the home page.
inline constexpr std::size_t kCounterQueryMax = 1000;
// The lines an answer may hold around its target, longest first.
inline constexpr char kCounterStatusLine[] = "Status: 302 Found\n";
inline constexpr char kCounterLocationLabel[] = "Location: ";
inline constexpr char kCounterHeaderEnd[] = "\n\n";
// Room for the status line, "Location: ", the longest target or the home-page address,
// and the empty line (each literal less its terminator).
inline constexpr std::size_t kCounterAnswerMax = sizeof kCounterStatusLine - 1 +
                                                 sizeof kCounterLocationLabel - 1 +
                                                 kCounterQueryMax + sizeof kCounterHeaderEnd - 1;

// The answer bytes: a Location header (after a status line when the target is a path
// on this site) and the empty line that ends the header.
struct CounterAnswer {
  char bytes[kCounterAnswerMax];
  std::size_t length;
};

#endif
