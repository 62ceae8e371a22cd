// Whether a request is a person's visit, for a counter built to count people only.
#ifndef KORVELIN_COUNTER_PEOPLE_H
#define KORVELIN_COUNTER_PEOPLE_H

#include "counter/request.h"

// Whether the counter logs a hit only for a request that CountsAsPerson; every request is
// redirected alike either way.
#ifdef KORVELIN_COUNT_PEOPLE_ONLY
inline constexpr bool kCountPeopleOnly = true;
#else
inline constexpr bool kCountPeopleOnly = false;
#endif

// False for a request no person asked for: a HEAD request, one a purpose header marks as
// fetched ahead of a click or for a preview (its first token, in any case, is "prefetch",
// "prerender" or "preview"), and one whose user agent is on the table of crawlers and
// link-preview fetchers (counter/automated_agents.cpp).
bool CountsAsPerson(const CounterRequest& request);

#endif
