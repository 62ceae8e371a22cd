// How counter.fcgi comes by its listening socket, and what it refuses to start from.
#ifndef KORVELIN_COUNTER_FASTCGI_START_H
#define KORVELIN_COUNTER_FASTCGI_START_H

// Whether the process was started as a CGI program: the CGI variables are set and
// descriptor 0, where a FastCGI program finds its listening socket, is none. A web
// server that runs every file of its CGI directory passes a query without '=' as the
// command line, so a visitor could otherwise choose the arguments.
bool StartedAsCgi();

// Answers the CGI request with status 500 and a one-line reason, and says the same on
// standard error for the server's log. Opens nothing.
void RefuseCgi(const char* program);

// The listening socket: descriptor 0 when no arguments are given (a web server,
// spawn-fcgi or systemd handed it over), or the one "--listen ADDRESS" opens. -1 after
// a message on standard error for arguments that cannot be used.
int ListeningSocket(int argc, char** argv);

#endif
