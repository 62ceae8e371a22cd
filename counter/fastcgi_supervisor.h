// counter.fcgi run as several processes: a supervisor and the workers it keeps serving.
#ifndef KORVELIN_COUNTER_FASTCGI_SUPERVISOR_H
#define KORVELIN_COUNTER_FASTCGI_SUPERVISOR_H

// Keeps `processes` workers serving the listening socket and serves nothing itself.
// Each worker is a child process that returns from serve(socket) only to exit with what
// it returned. It starts with the caller's signal mask and dispositions, but with SIGINT
// ignored (the supervisor passes it on as SIGTERM), SIGTERM at its default and held
// back, for serve to let in once it handles it, and SIGTERM sent should the supervisor
// die. A worker that ends is replaced after a delay that grows while its replacements
// keep dying young; each end is told on standard error, after program.
//
// SIGTERM or SIGINT stops it: every worker is sent SIGTERM, none is started any more,
// and once all have ended it returns 0, or 1 when one of them ended otherwise than with
// status 0. SIGINT left ignored by whoever started the program (a shell does so for a
// background job) stays ignored.
int Supervise(const char* program, int socket, int processes, int (*serve)(int socket));

#endif
