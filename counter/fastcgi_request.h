// counter.fcgi's request: the values of one FastCGI request's parameters.
#ifndef KORVELIN_COUNTER_FASTCGI_REQUEST_H
#define KORVELIN_COUNTER_FASTCGI_REQUEST_H

#include <fcgiapp.h>

#include "counter/request.h"

// The request's values point into parameters (FCGX_Request::envp) and live as long as
// the request does; a variable the request lacks is null, whatever the process's own
// environment holds.
CounterRequest RequestFromParameters(FCGX_ParamArray parameters);

#endif
