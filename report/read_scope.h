// What counter-report reads of the hit logs, and what it found on the way.
#ifndef KORVELIN_REPORT_READ_SCOPE_H
#define KORVELIN_REPORT_READ_SCOPE_H

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "counter/address_prefix.h"

// Which hits are read.
struct ReadScope {
  int since_day = INT_MIN;  // day numbers, both included
  int until_day = INT_MAX;
  bool one_counter = false;  // only the logs of counter
  std::string counter;
  std::optional<AddressPrefix> prefix;  // addresses shortened to it (report/anonymize.h)
};

// What was read, and what was skipped as not being hits. Skipped lines are
// counted, never shown: they may hold anything.
struct ReadSummary {
  uint64_t logs = 0;             // hit log files read, rotated generations included
  uint64_t malformed_lines = 0;  // blank, torn, overlong, noise, forged
  uint64_t damaged_logs = 0;     // logs holding at least one of them
  uint64_t not_files = 0;        // *.log entries that are not regular files
  std::vector<std::string> cut_short;  // compressed logs read only up to their damage
  std::vector<std::string> halfway;    // compressed copies of logs read uncompressed

  // One line telling what was skipped, naming the compressed logs that were
  // damaged or left out; empty when nothing was.
  std::string SkippedLine() const;
  ReadSummary& operator+=(const ReadSummary& other);
};

#endif
