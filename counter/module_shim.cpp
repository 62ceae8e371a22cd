/*
 * Lets a web server's C code run the counting redirect. korvelin_counter_handle copies the
 * request's fields into a CounterRequest, runs CountAndRedirect and copies only the Location value
 * out of the answer bytes into the caller's fixed buffer.
 */
#include "counter/module_shim.h"

#include <cstring>
#include <string_view>

#include "counter/counter.h"
#include "counter/hit_log_files.h"
#include "counter/people.h"
#include "counter/url_scheme.h"

static_assert(KORVELIN_COUNTER_LOCATION_MAX == kCounterQueryMax,
              "a module's answer holds the longest target and the home page");

int korvelin_counter_counts_people_only(void) { return kCountPeopleOnly ? 1 : 0; }

void korvelin_counter_keep_logs_open(void) { KeepHitLogsOpen(true); }

void korvelin_counter_reopen_logs(void) { ReopenHitLogs(); }

// No exception may reach the server's C code: a request whose handling ran out of memory
// is reported as failed instead.
int korvelin_counter_handle(const korvelin_counter_request* request,
                            korvelin_counter_answer* answer) {
  try {
    // Aggregate initialisation is positional, so this order must match CounterRequest's field
    // order.
    CounterRequest values = {request->query,         request->remote_addr, request->remote_host,
                             request->forwarded_for, request->referer,     request->script_name,
                             request->method,        request->user_agent,  request->sec_purpose,
                             request->purpose,       request->x_purpose,   request->x_moz};
    CounterAnswer bytes;
    CountAndRedirect(values, &bytes);
    // The static_assert above makes the buffer one byte longer than the longest value, so the
    // terminator at location_length fits.
    memcpy(answer->location, bytes.bytes + bytes.location_offset, bytes.location_length);
    answer->location[bytes.location_length] = '\0';
    answer->location_length = bytes.location_length;
    answer->elsewhere =
        UrlSchemeLength(std::string_view(answer->location, answer->location_length)) != 0;
    return 0;
  } catch (...) {
    // The answer is left empty so a caller never reads stale bytes.
    answer->location[0] = '\0';
    answer->location_length = 0;
    answer->elsewhere = 0;
    return -1;
  }
}
