// A CGI program may well define helpers of its own with the names the library uses
// inside. Linked with the static library, none of them may take the place of the
// library's: each records that it ran and fails, so a call shows twice.
#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvelin/storage/files.h"
#include "korvelin/storage/two_files.h"
#include "korvelin/support/journal.h"
#include "tests/common/harness.h"

namespace {
// A function-local static, so the list exists before any definition below first appends to it. An
// empty list at TearDown shows that no program-defined helper ran.
std::vector<std::string>& ProgramCalls() {
  static std::vector<std::string> calls;
  return calls;
}
}  // namespace

// Has the same name and parameters as the library's helper, and fails if called. The library call
// it replaced would then fail too, and the test would also see its name in ProgramCalls.
bool WriteAll(int, const char*, std::size_t) {
  ProgramCalls().push_back("WriteAll");
  return false;
}

std::size_t ReadUpTo(int, char*, std::size_t) {
  ProgramCalls().push_back("ReadUpTo");
  return 0;
}

int AppendFormatted(int, const char*, ...) {
  ProgramCalls().push_back("AppendFormatted");
  return -1;
}

void JournalMessage(const char*, ...) { ProgramCalls().push_back("JournalMessage"); }

int OpenWithoutWaiting(const char*, int) {
  ProgramCalls().push_back("OpenWithoutWaiting");
  return -1;
}

// A global StoreLock with the same constructor signature. Both its constructor and destructor only
// record their names.
class StoreLock {
 public:
  explicit StoreLock(const char* file1);
  ~StoreLock();
};

StoreLock::StoreLock(const char*) { ProgramCalls().push_back("StoreLock"); }
StoreLock::~StoreLock() { ProgramCalls().push_back("~StoreLock"); }

namespace {

class Hijack : public ::testing::Test {
 protected:
  // SCRIPT_NAME /cgi-bin/form.cgi makes the journal allerror/form.txt. Unsetting REMOTE_HOST and
  // HTTP_X_FORWARDED_FOR makes them show as "(null)" in each entry.
  void SetUp() override {
    harness::ResetDataRoot();
    dir_ = harness::ScratchDir("hijack");
    env_.Set("SCRIPT_NAME", "/cgi-bin/form.cgi");
    env_.Set("REMOTE_ADDR", "192.0.2.7");
    env_.Unset("REMOTE_HOST");
    env_.Unset("HTTP_X_FORWARDED_FOR");
    ProgramCalls().clear();
  }
  // Runs after every test, so any call that reached a program-defined helper fails the test here.
  void TearDown() override { EXPECT_EQ(ProgramCalls(), std::vector<std::string>{}); }

  std::string Path(const char* name) const { return dir_ + "/" + name; }
  static std::string Journal() { return harness::ReadFile(harness::DataRoot() + "allerror/form.txt"); }

  std::string dir_;
  harness::ScopedEnv env_;
};

TEST_F(Hijack, FilesAreWrittenAndReadByTheLibrarysOwnHelpers) {
  ASSERT_EQ(FileWrite(Path("text").c_str(), "abc"), 0);
  EXPECT_EQ(harness::ReadFile(Path("text")), "abc");
  EXPECT_EQ(FileExists(Path("text").c_str()), 1);

  // The returned buffer is released with free, so it is owned by the caller.
  char* text = FileRead(Path("text").c_str(), 1, 0, 'n');
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "abc");
  free(text);

  // Neither store file exists yet, and the text lands in file one.
  ASSERT_EQ(TwoFilesWrite(Path("one").c_str(), Path("two").c_str(), 0, 100, "def"), 0);
  EXPECT_EQ(harness::ReadFile(Path("one")), "def");
}

TEST_F(Hijack, TheJournalIsWrittenByTheLibrarysOwnHelpers) {
  // A result of 1 means the entry reached the journal file.
  ASSERT_EQ(SaveError("message"), 1);
  // A missing file is journaled through the library's formatted message.
  EXPECT_EQ(FileRead(Path("missing").c_str(), 1, 0, 'n'), nullptr);

  // Expects exactly two entries in order: the direct message, then the open failure that FileRead
  // journaled.
  std::regex entries(
      "\\d\\d\\.\\d\\d\\.\\d{4}, \\d\\d:\\d\\d:\\d\\d\nA=192\\.0\\.2\\.7  H=\\(null\\)  IP=\\(null\\)\n"
      "message\n\n"
      "\\d\\d\\.\\d\\d\\.\\d{4}, \\d\\d:\\d\\d:\\d\\d\nA=192\\.0\\.2\\.7  H=\\(null\\)  IP=\\(null\\)\n"
      "Can't open file " + Path("missing") + " \\(\"rb\"\\)\n\n");
  std::string journal = Journal();
  EXPECT_TRUE(std::regex_match(journal, entries)) << journal;
}

}  // namespace
