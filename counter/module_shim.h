/* The counting redirect for a module inside a web server, in C: the same handling as
   counter.cgi's, for a request the server describes with the values below. */
#ifndef KORVELIN_COUNTER_MODULE_SHIM_H
#define KORVELIN_COUNTER_MODULE_SHIM_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The longest Location an answer holds: the longest query the counter follows. */
#define KORVELIN_COUNTER_LOCATION_MAX 1000

/* Zero-terminated values as a CGI program would see them; an absent one is NULL. */
struct korvelin_counter_request {
  const char *query;         /* the query string as received, not decoded */
  const char *remote_addr;   /* the client's address */
  const char *remote_host;   /* the client's host name, when the server looked it up */
  const char *forwarded_for; /* the X-Forwarded-For header */
  const char *referer;       /* the Referer header */
  const char *script_name;   /* the address the counter is served at; names the journal */
  /* What tells an automated request from a person's, when the counter counts people only */
  const char *method;        /* the request method, as received ("GET", "HEAD") */
  const char *user_agent;    /* the User-Agent header */
  const char *sec_purpose;   /* the Sec-Purpose header */
  const char *purpose;       /* the Purpose header */
  const char *x_purpose;     /* the X-Purpose header */
  const char *x_moz;         /* the X-Moz header */
};

/* Every answer is a 302 Found with this Location, byte for byte as given: an absolute
   address, or a path on this site, which the server must not make absolute. */
struct korvelin_counter_answer {
  char location[KORVELIN_COUNTER_LOCATION_MAX + 1]; /* zero-terminated */
  size_t location_length;
  int elsewhere; /* 1: the Location names a scheme, an address elsewhere; 0: a path here */
};

/* 1 when the counter was built to count people only (KORVELIN_COUNT_PEOPLE_ONLY), else 0.
   Only then does it read a request's method, User-Agent and purpose headers, so a module
   looks them up only then: every hit would pay for them otherwise. */
int korvelin_counter_counts_people_only(void);

/* Called once in each process that answers requests: hit logs are then kept open
   between hits (each thread its own), their names looked at again once a second. */
void korvelin_counter_keep_logs_open(void);

/* Called when logrotate has moved the logs and signalled the server: every log kept
   open is given up before its next line. */
void korvelin_counter_reopen_logs(void);

/* Logs the hit the request describes (the line is in its log when this returns; a
   failure goes to the error journal named after script_name, or, when that journal
   cannot be written, to standard error) and fills the answer. Returns 0, or -1 when
   the request could not be handled at all (memory ran out): answer 500 then. Never
   sleeps or waits for a lock. */
int korvelin_counter_handle(const struct korvelin_counter_request *request,
                            struct korvelin_counter_answer *answer);

#ifdef __cplusplus
}
#endif

#endif
