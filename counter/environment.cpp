/*
 * Builds counter.cgi's request: each variable ReadCounterRequest asks for is looked up with
 * getenv.
 */
#include "counter/environment.h"

#include <cstdlib>

CounterRequest RequestFromEnvironment() {
  return ReadCounterRequest([](const char* name) -> const char* { return getenv(name); });
}
