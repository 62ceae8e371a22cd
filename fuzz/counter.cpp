// The counter's request handling with the query and the CGI variables taken from the
// input, against a private data root, called as counter.cgi calls it or, as a server
// module does, through the C interface with hit logs kept open. Whatever the request, the answer is exactly one
// Location header whose value holds no line break, a logged hit adds exactly one line
// to its hit log (one line feed, at the end), and files appear only inside the
// counters and allerror directories.
#include <dirent.h>
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/common.h"
#include "counter/counter.h"
#include "counter/hit_log_files.h"
#include "counter/module_shim.h"
#include "counter/people.h"

namespace {

const std::string kRoot = KORVELIN_DATA_ROOT;                         // ends with a slash
const std::string kParent = kRoot.substr(0, kRoot.rfind('/', kRoot.size() - 2));
const std::string kHome = KORVELIN_HOME_URL;

constexpr const char* kVariables[] = {"QUERY_STRING",     "REMOTE_ADDR",     "REMOTE_HOST",
                                      "HTTP_X_FORWARDED_FOR", "HTTP_REFERER", "SCRIPT_NAME",
                                      "REQUEST_METHOD",   "HTTP_USER_AGENT", "HTTP_SEC_PURPOSE",
                                      "HTTP_PURPOSE",     "HTTP_X_PURPOSE",  "HTTP_X_MOZ"};
// Hit logs and journals are emptied now and then, so they do not grow without bound.
constexpr int kRunsBetweenCleaning = 500;

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* listing = opendir(dir.c_str())) {
    while (dirent* entry = readdir(listing)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(listing);
  }
  return names;
}

void Empty(const std::string& dir) {
  for (const std::string& name : Names(dir)) unlink((dir + "/" + name).c_str());
}

bool OnlyRegularFiles(const std::string& dir) {
  struct stat st;
  for (const std::string& name : Names(dir))
    if (lstat((dir + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return true;
}

// The hit log the query counts in, or empty when it names no counter (no plus sign,
// or a name that a slash makes the counter refuse).
std::string HitLogOf(const std::string& query) {
  std::size_t plus = query.find('+');
  if (plus == std::string::npos) return "";
  std::string name = query.substr(plus + 1, 50);
  if (name.find('/') != std::string::npos) return "";
  return kRoot + "counters/" + name + ".log";
}

off_t SizeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

std::string TailFrom(const std::string& path, off_t offset) {
  std::string tail;
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return tail;
  char buffer[4096];
  ssize_t got;
  while ((got = pread(fd, buffer, sizeof buffer, offset + static_cast<off_t>(tail.size()))) > 0)
    tail.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  return tail;
}

// The answer bytes of counter.cgi, with hit logs opened for each hit.
std::string CgiResponse(const CounterRequest& request) {
  KeepHitLogsOpen(false);
  CounterAnswer answer;
  CountAndRedirect(request, &answer);
  return std::string(answer.bytes, answer.length);
}

// A module's answer, 302 with the Location given, written as counter.cgi's answer bytes
// would be, so the same checks hold for both.
std::string ModuleResponse(const CounterRequest& request) {
  KeepHitLogsOpen(true);
  korvelin_counter_request values = {request.query,         request.remote_addr,
                                     request.remote_host,   request.forwarded_for,
                                     request.referer,       request.script_name,
                                     request.method,        request.user_agent,
                                     request.sec_purpose,   request.purpose,
                                     request.x_purpose,     request.x_moz};
  korvelin_counter_answer answer;
  FUZZ_CHECK(korvelin_counter_handle(&values, &answer) == 0);
  FUZZ_CHECK(answer.location_length <= KORVELIN_COUNTER_LOCATION_MAX);
  FUZZ_CHECK(answer.location[answer.location_length] == '\0');
  std::string location(answer.location, answer.location_length);
  std::size_t scheme = location.find_first_not_of(
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.");
  bool absolute = !location.empty() && isalpha(static_cast<unsigned char>(location[0])) &&
                  scheme != std::string::npos && location[scheme] == ':';
  return (absolute ? "" : "Status: 302 Found\n") + ("Location: " + location + "\n\n");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mkdir(kParent.c_str(), 0755);
  mkdir(kRoot.c_str(), 0755);
  mkdir((kRoot + "counters").c_str(), 0755);
  mkdir((kRoot + "allerror").c_str(), 0755);
  Empty(kRoot + "counters");
  Empty(kRoot + "allerror");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  bool through_module = input.ConsumeBool();
  // A variable is absent, or present with the next piece of the input as its value.
  std::string values[std::size(kVariables)];
  bool present[std::size(kVariables)];
  for (std::size_t i = 0; i < std::size(kVariables); ++i) {
    present[i] = input.ConsumeBool();
    values[i] = fuzz::Text(input, size);
  }
  CounterRequest request = ReadCounterRequest([&](const char* name) -> const char* {
    for (std::size_t i = 0; i < std::size(kVariables); ++i)
      if (strcmp(name, kVariables[i]) == 0) return present[i] ? values[i].c_str() : nullptr;
    return nullptr;
  });
  std::string query = present[0] ? values[0] : "";
  // This build counts every hit; the people-only test reads every value a client sends,
  // and must not read past one either.
  static_cast<void>(CountsAsPerson(request));

  bool bad_query = query.empty() || query.size() > 1000 || query.find_first_of("\r\n") != std::string::npos;
  std::string hit_log = bad_query ? "" : HitLogOf(query);
  off_t logged_before = hit_log.empty() ? 0 : SizeOf(hit_log);

  std::string response = through_module ? ModuleResponse(request) : CgiResponse(request);

  // Nothing here tears a line, so a hit is exactly one line: one line feed, at its end.
  if (!hit_log.empty()) {
    std::string added = TailFrom(hit_log, logged_before);
    FUZZ_CHECK(!added.empty() && added.find('\n') == added.size() - 1);
    FUZZ_CHECK(added.compare(0, 6, "Date: ") == 0);
  }

  // ["Status: 302 Found\n"] "Location: " + value + "\n\n": the home page for a query that
  // cannot be used, else the query up to its first plus sign; the status line exactly when
  // the value names no scheme.
  const std::string status = "Status: 302 Found\n";
  bool has_status = response.compare(0, status.size(), status) == 0;
  if (has_status) response.erase(0, status.size());
  FUZZ_CHECK(response.size() >= 12);
  FUZZ_CHECK(response.compare(0, 10, "Location: ") == 0);
  FUZZ_CHECK(response.compare(response.size() - 2, 2, "\n\n") == 0);
  std::string value = response.substr(10, response.size() - 12);
  FUZZ_CHECK(value.find_first_of("\r\n") == std::string::npos);
  // An empty target goes to the home page too: an empty Location leads nowhere.
  bool goes_home = bad_query || query[0] == '+';
  FUZZ_CHECK(value == (goes_home ? kHome : query.substr(0, query.find('+'))));
  std::size_t scheme = value.find_first_not_of(
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.");
  bool absolute = isalpha(static_cast<unsigned char>(value[0])) && scheme != std::string::npos &&
                  value[scheme] == ':';
  FUZZ_CHECK(has_status == !absolute);

  FUZZ_CHECK(Names(kParent) == std::vector<std::string>{"korvelin"});
  std::vector<std::string> top = Names(kRoot);
  FUZZ_CHECK(top.size() == 2);
  FUZZ_CHECK((top[0] == "counters" && top[1] == "allerror") ||
             (top[0] == "allerror" && top[1] == "counters"));

  static int runs = 0;
  if (++runs % kRunsBetweenCleaning == 0) {
    // Nothing but plain files may have been made inside them either.
    FUZZ_CHECK(OnlyRegularFiles(kRoot + "counters") && OnlyRegularFiles(kRoot + "allerror"));
    Empty(kRoot + "counters");
    Empty(kRoot + "allerror");
    // The logs kept open were just deleted: the next hits must find them by name again.
    ReopenHitLogs();
  }
  return 0;
}
