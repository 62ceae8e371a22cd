/*
 * Builds counter.fcgi's request: each name ReadCounterRequest asks for is looked up with
 * FCGX_GetParam in this request's parameters alone.
 */
#include "counter/fastcgi_request.h"

CounterRequest RequestFromParameters(FCGX_ParamArray parameters) {
  return ReadCounterRequest([parameters](const char* name) -> const char* {
    return FCGX_GetParam(name, parameters);
  });
}
