// counter-report --html FILE replaces the page in one step: a temporary file in the
// same directory renamed over it, readable by everyone whatever the umask, and
// nothing left behind when the page cannot be put in place; a FILE that is no
// regular file (standard output, a pipe) is written as it is.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/common/harness.h"

namespace {
const std::string kLogs = std::string(KORVELIN_REPORT_FIXTURES) + "/server1";

// The report writing its page to path, run under umask 077 as a timer's service might be.
harness::ProcessResult WritePage(const std::string& path) {
  return harness::RunCommand({"/bin/sh", "-c", "umask 077 && exec \"$0\" \"$@\"",
                              KORVELIN_TEST_REPORT, "--today", "2026-03-01", "--html", path, kLogs},
                             {"TZ=UTC"});
}

TEST(ReportPageFileTest, ANewPageReplacesTheOldOneWholeAndEveryoneMayReadIt) {
  std::string dir = harness::ScratchDir("report_page_file");
  std::string page = dir + "/index.html";
  harness::WriteFile(page, "the old page");
  // A reader that opened the old page while it was being replaced.
  int reader = open(page.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);

  harness::ProcessResult result = WritePage(page);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  char old_page[64] = {};
  EXPECT_EQ(read(reader, old_page, sizeof old_page - 1), ssize_t{sizeof "the old page" - 1});
  EXPECT_STREQ(old_page, "the old page");
  close(reader);
  EXPECT_EQ(harness::ReadFile(page).rfind("<!DOCTYPE html>", 0), 0u);
  struct stat info {};
  ASSERT_EQ(stat(page.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  EXPECT_EQ(harness::ListDir(dir), std::vector<std::string>{"index.html"});
}

TEST(ReportPageFileTest, APageThatCannotBePutInPlaceFailsAndLeavesNothing) {
  std::string dir = harness::ScratchDir("report_page_file_fails");
  // A directory stands where the page goes, so the rename is refused.
  std::string page = dir + "/index.html";
  ASSERT_EQ(mkdir(page.c_str(), 0755), 0);

  harness::ProcessResult result = WritePage(page);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err.rfind("counter-report: cannot write " + page + ": ", 0), 0u) << result.err;
  EXPECT_EQ(harness::ListDir(dir), std::vector<std::string>{"index.html"});
  EXPECT_EQ(harness::ListDir(page), std::vector<std::string>{});
}

// Somewhere that is not a file to replace, such as standard output, gets the page as it is.
TEST(ReportPageFileTest, APageForStandardOutputIsWrittenThere) {
  harness::ProcessResult result = WritePage("/dev/stdout");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out.rfind("<!DOCTYPE html>", 0), 0u);
}
}  // namespace
