// The counting redirect: one request, from its values to the answer bytes.
#ifndef KORVELIN_COUNTER_COUNTER_H
#define KORVELIN_COUNTER_COUNTER_H

#include "counter/request.h"

// Appends the hit line the request describes to its counter's hit log (the line is in
// the file before this returns; a counter built to count people only logs nothing for
// an automated request, see counter/people.h) and composes the Location answer, the
// same either way. Failures go to the
// error journal named after the request's script name, with the request's client values;
// nothing is read from the process environment.
void CountAndRedirect(const CounterRequest& request, CounterAnswer* answer);

#endif
