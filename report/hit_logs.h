// Reading the hit logs of counters directories into a sink.
#ifndef KORVELIN_REPORT_HIT_LOGS_H
#define KORVELIN_REPORT_HIT_LOGS_H

#include <string>
#include <vector>

#include "report/read_scope.h"
#include "report/tally.h"

// Reads the log of every counter of the directories, in order of counter
// name, with every rotated generation (log_files.h), and hands its hits to
// sink. The hits of one counter come in order of time: each directory's
// generations hold them as they were written, and the directories are merged
// by the hits' moments. False on a directory or log that cannot be read, with
// *error naming it.
bool ReadHitLogs(const std::vector<std::string>& directories, const ReadScope& scope,
                 HitSink* sink, ReadSummary* summary, std::string* error);

// The same into tally, with the counters shared out among up to workers
// threads: the logs of different counters have nothing in common, so each
// thread reads whole counters into a tally of its own, and they are joined.
bool TallyHitLogs(const std::vector<std::string>& directories, const ReadScope& scope,
                  unsigned workers, Tally* tally, ReadSummary* summary, std::string* error);

#endif
