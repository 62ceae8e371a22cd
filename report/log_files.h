// Finding the files of the counters' hit logs, every rotated generation
// included, in the order they were written.
#ifndef KORVELIN_REPORT_LOG_FILES_H
#define KORVELIN_REPORT_LOG_FILES_H

#include <cstddef>
#include <string>
#include <vector>

#include "report/read_scope.h"
#include "report/log_names.h"

struct LogFile {
  LogName name;
  std::string path;
  std::size_t directory = 0;  // its place among the directories named
};

// The files of the counters' logs in the directories, grouped by counter (in
// order of name), then by directory (in the order named), each directory's
// generations oldest first and the current log last. When numbered and dated
// generations lie side by side, they are ordered by modification time (the
// oldest first, ties by their names). A compressed generation also present
// uncompressed is a rotation caught half-way: it is left out and its path
// added to *halfway. False on a directory that cannot be read, with *error
// naming it.
bool ListLogFiles(const std::vector<std::string>& directories, const ReadScope& scope,
                  std::vector<LogFile>* files, std::vector<std::string>* halfway,
                  std::string* error);

#endif
