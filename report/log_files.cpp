/*
 * Lists the hit-log files of the given directories in the order their hits were written. Each
 * directory is read on its own. Entries whose names parse as log generations are kept, and only
 * those of the one counter when the scope names one. They are sorted by counter and generation,
 * stripped of compressed duplicates and, where numbered and dated generations mix, reordered by
 * modification time. The directories' lists are then appended in the order named and stable-sorted
 * by counter alone.
 */
#include "report/log_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {
std::string Failure(const std::string& directory, int error_number) {
  return "cannot read the counters directory " + directory + ": " + strerror(error_number);
}

bool ReadDirectory(const std::string& directory, std::size_t index, const ReadScope& scope,
                   std::vector<LogFile>* files, std::string* error) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) {
    *error = Failure(directory, errno);
    return false;
  }
  std::string prefix = directory;
  if (prefix.empty() || prefix.back() != '/') prefix += '/';
  // Reused for every entry: ParseLogName overwrites its name and the path is set anew, while the
  // directory index stays the same.
  LogFile file;
  file.directory = index;
  // readdir returns null both at the end and on a failure; only errno, cleared here, tells the two
  // apart afterwards.
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    if (!ParseLogName(entry->d_name, &file.name)) continue;
    if (scope.one_counter && file.name.counter != scope.counter) continue;
    file.path = prefix + entry->d_name;
    files->push_back(file);
  }
  int read_error = errno;
  closedir(dir);
  if (read_error != 0) {
    *error = Failure(directory, read_error);
    return false;
  }
  return true;
}

// By counter, then generation; of a generation present twice, the plain file first.
bool ListedBefore(const LogFile& a, const LogFile& b) {
  if (a.name.counter != b.name.counter) return a.name.counter < b.name.counter;
  if (WrittenBefore(a.name, b.name)) return true;
  if (WrittenBefore(b.name, a.name)) return false;
  // Neither was written before the other, so both are one generation. news.log.2 then comes before
  // news.log.2.gz, which puts the compressed copy second, where OrderDirectory drops it.
  return !a.name.compressed && b.name.compressed;
}

struct timespec ModificationTime(const std::string& path) {
  struct stat st;
  // A file that cannot be stat-ed gets the zero time and so sorts as the oldest.
  return stat(path.c_str(), &st) == 0 ? st.st_mtim : timespec{};
}

bool Older(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

// Orders the rotated generations [begin, end) of one counter, listed by name,
// by modification time when both kinds of name are among them: the operator
// turned dateext on or off, and only the times tell which came first.
void OrderMixedKinds(std::vector<LogFile>::iterator begin, std::vector<LogFile>::iterator end) {
  auto numbered = [](const LogFile& file) { return file.name.generation == Generation::kNumbered; };
  auto dated = [](const LogFile& file) { return file.name.generation == Generation::kDated; };
  // A run holding only one kind of name is already in order by its names.
  if (std::none_of(begin, end, numbered) || std::none_of(begin, end, dated)) return;
  std::vector<std::pair<timespec, LogFile>> timed;
  for (auto it = begin; it != end; ++it) timed.emplace_back(ModificationTime(it->path), std::move(*it));
  std::stable_sort(timed.begin(), timed.end(),
                   [](const auto& a, const auto& b) { return Older(a.first, b.first); });
  for (auto& [time, file] : timed) *begin++ = std::move(file);
}

// Puts one directory's files in order, leaving out compressed copies caught half-way.
void OrderDirectory(std::vector<LogFile>* files, std::vector<std::string>* halfway) {
  std::sort(files->begin(), files->end(), ListedBefore);
  std::vector<LogFile> kept;
  for (LogFile& file : *files) {
    if (!kept.empty() && kept.back().name.counter == file.name.counter &&
        SameGeneration(kept.back().name, file.name)) {
      halfway->push_back(std::move(file.path));
      continue;
    }
    kept.push_back(std::move(file));
  }
  for (auto start = kept.begin(); start != kept.end();) {
    auto end = std::find_if(start, kept.end(), [&start](const LogFile& file) {
      return file.name.counter != start->name.counter;
    });
    // The current log sorts last in its counter's run, so [start, current) holds the rotated
    // generations. With no current log, it is the whole run.
    auto current = std::find_if(start, end, [](const LogFile& file) {
      return file.name.generation == Generation::kCurrent;
    });
    OrderMixedKinds(start, current);
    start = end;
  }
  *files = std::move(kept);
}
}  // namespace

bool ListLogFiles(const std::vector<std::string>& directories, const ReadScope& scope,
                  std::vector<LogFile>* files, std::vector<std::string>* halfway,
                  std::string* error) {
  for (std::size_t i = 0; i < directories.size(); ++i) {
    std::vector<LogFile> listed;
    if (!ReadDirectory(directories[i], i, scope, &listed, error)) return false;
    OrderDirectory(&listed, halfway);
    std::move(listed.begin(), listed.end(), std::back_inserter(*files));
  }
  // Stable, and on the counter alone, so a counter's files stay in directory order and oldest
  // first within each directory.
  std::stable_sort(files->begin(), files->end(),
                   [](const LogFile& a, const LogFile& b) { return a.name.counter < b.name.counter; });
  return true;
}
