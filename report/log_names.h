// The names logrotate gives a counter's hit log as it rotates it, and the
// order they were written in. news.log is the current log; news.log.1,
// news.log.2.gz, ... are numbered generations, 1 the newest; with dateext they
// are news.log-20261204, news.log-20261127.gz, ... (a dash, then the digits of
// the date format: %Y%m%d, %Y%m%d%H, %Y%m%d%H%M%S or %s), the newest the largest.
#ifndef KORVELIN_REPORT_LOG_NAMES_H
#define KORVELIN_REPORT_LOG_NAMES_H

#include <string>
#include <string_view>

enum class Generation { kNumbered, kDated, kCurrent };

struct LogName {
  std::string counter;
  Generation generation = Generation::kCurrent;
  std::string digits;  // the number or the date; empty for the current log
  bool compressed = false;  // ends with .gz
};

// Takes a directory entry's name apart; false when it names no generation of a
// hit log (news.log.bak, news.log.1.swp, news.log.gz.tmp, news.log.1.gz.1).
bool ParseLogName(std::string_view name, LogName* log);

// Whether a was written before b, two generations of one counter's log:
// numbered ones by number descending, then dated ones by date ascending, then
// the current log. Equal when both are the same generation, one of them
// compressed.
bool WrittenBefore(const LogName& a, const LogName& b);

// The same generation: a rotation caught half-way, while gzip compresses one
// into the other.
bool SameGeneration(const LogName& a, const LogName& b);

#endif
