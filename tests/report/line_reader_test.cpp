// The line reader on a log the counter appends to while it is read: it reads
// no further than the size the log had when it was opened.
#include "report/line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/common/harness.h"
#include "tests/report/lines_read.h"

namespace {
// The lines read of a log that held at_open when it was opened and had
// appended written to it before the reading; a torn line is marked so.
std::vector<std::string> LinesRead(const std::string& at_open, const std::string& appended) {
  std::string path = harness::ScratchDir("line_reader") + "/growing.log";
  harness::WriteFile(path, at_open);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  int writer = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  EXPECT_EQ(write(writer, appended.data(), appended.size()), static_cast<ssize_t>(appended.size()));
  close(writer);

  FileBytes bytes(fd, at_open.size());
  LineReader reader(&bytes);
  std::vector<std::string> lines = AllLines(&reader);
  close(fd);
  return lines;
}

TEST(LineReaderTest, ReadsNoFurtherThanTheSizeAtOpen) {
  struct Case {
    std::string at_open;
    std::string appended;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // Lines appended after the open are for the next reading.
      {"a\nb\n", "c\n", {"a", "b"}},
      // The size at open cuts a line still being appended: the next reading gets it whole.
      {"a\nb", "c\n", {"a"}},
      // A line cut off where the log ends is torn, as it always was.
      {"a\nb", "", {"a", "b (torn)"}},
      // A file that says it is empty (as those under /proc do) is not read at all.
      {"", "a\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at_open + "|" + c.appended);
    EXPECT_EQ(LinesRead(c.at_open, c.appended), c.lines);
  }
}
}  // namespace
