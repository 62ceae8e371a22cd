/*
 * Renders a ReadSummary as one line for the terminal and the page, and adds summaries together.
 * SkippedLine joins its parts with ", and " and "; ", so the line stays empty when every count is
 * zero and both path lists are empty. operator+= sums the counts and appends the path lists,
 * keeping duplicates and their order.
 */
#include "report/read_scope.h"

#include <algorithm>

namespace {
// The line goes onto the terminal and into the page as it is, so the paths it
// names (which hold counter names) carry neither control bytes nor markup.
void AppendPaths(std::string* line, const char* what, std::vector<std::string> paths) {
  if (paths.empty()) return;
  // paths is a copy, so sorting it leaves the summary's own lists in the order they were read.
  std::sort(paths.begin(), paths.end());
  *line += line->empty() ? "" : "; ";
  *line += what;
  const char* separator = "";
  for (const std::string& path : paths) {
    *line += separator;
    for (char c : path) {
      // The cast keeps bytes from 0x80 up, as in UTF-8 names, from reading as negative and turning
      // into '?'.
      bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
      *line += control || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'' ? '?' : c;
    }
    separator = ", ";
  }
}
}  // namespace

std::string ReadSummary::SkippedLine() const {
  std::string line;
  if (malformed_lines > 0) {
    // With 3 malformed lines in 1 log and 1 non-file entry, this gives "skipped 3 malformed lines
    // in 1 log, and 1 .log entry that is not a regular file".
    line = "skipped " + std::to_string(malformed_lines) + " malformed line" +
           (malformed_lines == 1 ? "" : "s") + " in " + std::to_string(damaged_logs) + " log" +
           (damaged_logs == 1 ? "" : "s");
  }
  if (not_files > 0) {
    line += line.empty() ? "skipped " : ", and ";
    line += std::to_string(not_files) + " .log entr" + (not_files == 1 ? "y" : "ies") +
            " that " + (not_files == 1 ? "is" : "are") + " not a regular file";
  }
  AppendPaths(&line, "damaged, read up to the damage: ", cut_short);
  AppendPaths(&line, "being compressed, left for the uncompressed copy: ", halfway);
  return line;
}

ReadSummary& ReadSummary::operator+=(const ReadSummary& other) {
  logs += other.logs;
  malformed_lines += other.malformed_lines;
  damaged_logs += other.damaged_logs;
  not_files += other.not_files;
  cut_short.insert(cut_short.end(), other.cut_short.begin(), other.cut_short.end());
  halfway.insert(halfway.end(), other.halfway.begin(), other.halfway.end());
  return *this;
}
