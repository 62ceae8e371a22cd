// The descriptors hits are appended through. The programs open a counter's log for
// each hit and close it after; a server module keeps the logs of each of its threads
// open and looks at the name again at most a second later, or at once after a reopen.
#ifndef KORVELIN_COUNTER_HIT_LOG_FILES_H
#define KORVELIN_COUNTER_HIT_LOG_FILES_H

// A hit log ready for a line.
struct HitLogFile {
  int fd;
  bool readable;  // opened for reading too, so the byte before a line can be looked at
  bool kept;      // held open for later hits: Release leaves it open
};

enum class HitLogOpening {
  kOpened,
  kMissing,  // the log does not exist and hits may not create one
  kFailed,   // any other failure, or a file that is not a regular file; errno tells
};

// Gives the hit log at path, opened for appending (and created unless only known
// counters are counted). Only a regular file is given, never waited on.
HitLogOpening AcquireHitLog(const char* path, HitLogFile* file);

// Done with the line: closes the log unless it is kept. A failed write drops a kept
// log, so the next hit opens the name afresh. Returns false when closing failed.
bool ReleaseHitLog(HitLogFile* file, bool failed);

// Whether logs are kept open between hits (off: every hit opens and closes its log).
void KeepHitLogsOpen(bool keep);

// Every log kept open is given up before its next line: called when logrotate has
// moved the logs and signalled the server.
void ReopenHitLogs();

#endif
