// How counter.fcgi starts: what it refuses to start from, its command line, and how it
// comes by its listening socket.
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

// The most workers --processes may ask for: far more than any machine has cores to
// keep busy, and few enough that a mistyped number cannot exhaust the process table.
constexpr int kMaxProcesses = 256;

// What the command line asks for: [--processes [N]] [--listen ADDRESS], in either order.
struct StartOptions {
  const char* listen = nullptr;  // the address to open; null: descriptor 0 is the socket
  int processes = 0;             // workers under a supervisor; 0: this process serves alone
};

// Fills options from the command line; false after a message on standard error for
// arguments that cannot be used. "--processes" without a number (the next argument is
// absent or another option) asks for one worker per CPU this process may run on.
bool ReadStartOptions(int argc, char** argv, StartOptions* options);

// The listening socket: descriptor 0 when listen is null (a web server, spawn-fcgi or
// systemd handed it over), or the one opened at listen. -1 after a message on standard
// error when it cannot be had.
int ListeningSocket(const char* program, const char* listen);

#endif
