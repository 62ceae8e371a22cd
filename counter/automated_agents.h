// The user agents that fetch a counted link with no person behind the request.
#ifndef KORVELIN_COUNTER_AUTOMATED_AGENTS_H
#define KORVELIN_COUNTER_AUTOMATED_AGENTS_H

// Whether the User-Agent header (zero-terminated) names a crawler or a link-preview
// fetcher of the table in counter/automated_agents.cpp.
bool AutomatedAgent(const char* user_agent);

#endif
