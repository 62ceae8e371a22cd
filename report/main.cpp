// counter-report: what the counters' hit logs say, as text, CSV or an HTML page.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "korvelin/support/io.h"
#include "report/csv_report.h"
#include "report/days.h"
#include "report/hit_logs.h"
#include "report/html_report.h"
#include "report/options.h"
#include "report/settings.h"
#include "report/text_report.h"

namespace {
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

int Fail(const std::string& message) {
  fprintf(stderr, "counter-report: %s\n", message.c_str());
  return kFailed;
}

bool WriteOut(FILE* out, const std::string& text) {
  return fwrite(text.data(), 1, text.size(), out) == text.size() && fflush(out) == 0;
}

// Where the page goes is not a file to replace (/dev/stdout, a pipe): it is written there.
bool WriteInPlace(const std::string& path, const std::string& text, std::string* error) {
  FILE* file = fopen(path.c_str(), "wb");
  bool written = file != nullptr && WriteOut(file, text);
  if (file != nullptr) written = fclose(file) == 0 && written;
  if (!written) *error = "cannot write " + path + ": " + strerror(errno);
  return written;
}

// The page goes to a temporary file beside it and is renamed into place, so a reader
// (the web server serving it) sees the old page or the new one, never half of one.
// Readable by everyone whatever the umask: the web server's user serves it.
bool WriteFile(const std::string& path, const std::string& text, std::string* error) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    return WriteInPlace(path, text, error);
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(&temp[0]);
  if (fd < 0) {
    *error = "cannot write " + path + ": " + strerror(errno);
    return false;
  }
  bool written = fchmod(fd, 0644) == 0 && korvelin::WriteAll(fd, text.data(), text.size());
  written = close(fd) == 0 && written;
  if (!written || rename(temp.c_str(), path.c_str()) != 0) {
    *error = "cannot write " + path + ": " + strerror(errno);
    unlink(temp.c_str());
    return false;
  }
  return true;
}

ReadScope ScopeOf(const Options& options) {
  ReadScope scope;
  if (options.since) scope.since_day = DayNumber(*options.since);
  if (options.until) scope.until_day = DayNumber(*options.until);
  if (options.counter) {
    scope.one_counter = true;
    scope.counter = *options.counter;
  }
  scope.prefix = options.anonymize;
  return scope;
}

// Reads the logs into sink, or into tally when there is no sink; false after
// reporting a failure.
bool Read(const Options& options, const std::vector<std::string>& directories, HitSink* sink,
          Tally* tally, ReadSummary* summary) {
  std::string error;
  bool read = sink != nullptr
                  ? ReadHitLogs(directories, ScopeOf(options), sink, summary, &error)
                  : TallyHitLogs(directories, ScopeOf(options), std::thread::hardware_concurrency(),
                                 tally, summary, &error);
  if (!read) {
    Fail(error);
    return false;
  }
  if (options.counter && summary->logs == 0) {
    Fail("no hit log of counter " + *options.counter);
    return false;
  }
  return true;
}

int Run(const Options& options) {
  std::vector<std::string> directories = options.directories;
  if (directories.empty()) directories.push_back(DefaultCountersDirectory());
  ReadSummary summary;
  std::string skipped;

  if (options.hits) {
    CsvHitWriter writer(stdout);
    if (!Read(options, directories, &writer, nullptr, &summary)) return kFailed;
    if (!writer.Flush()) return Fail(std::string("cannot write the report: ") + strerror(errno));
    skipped = summary.SkippedLine();
    if (!skipped.empty()) fprintf(stderr, "counter-report: %s\n", skipped.c_str());
    return 0;
  }

  Tally tally;
  if (!Read(options, directories, nullptr, &tally, &summary)) return kFailed;
  date today{};
  if (options.today)
    today = *options.today;
  else
    getdate(&today);
  ReportInput input{options, directories, tally, summary, today, DayNumber(today)};
  skipped = summary.SkippedLine();
  std::string error;
  if (options.html_file) {
    if (!WriteFile(*options.html_file, HtmlReport(input), &error)) return Fail(error);
  } else if (!WriteOut(stdout, options.csv ? CsvReport(input) : TextReport(input))) {
    return Fail(std::string("cannot write the report: ") + strerror(errno));
  }
  // The text report ends with this line itself; the CSV and the page must stay clean.
  if (!skipped.empty() && (options.csv || options.html_file))
    fprintf(stderr, "counter-report: %s\n", skipped.c_str());
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, &options, &error)) {
    fprintf(stderr, "counter-report: %s (see counter-report --help)\n", error.c_str());
    return kUsageError;
  }
  if (options.help) {
    fputs(kUsage, stdout);
    return 0;
  }
  if (options.settings) {
    fputs(SettingsText().c_str(), stdout);
    return 0;
  }
  return Run(options);
}
