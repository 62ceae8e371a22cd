#include "feedback.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include <korvelin/form/records.h>
#include <korvelin/profile/validators.h>
#include <korvelin/storage/error_page.h>
#include <korvelin/storage/two_files.h>
#include <korvelin/support/clock.h>
#include <korvelin/support/journal.h>

#include "pages.h"

#ifndef FEEDBACK_STORE_DIR
#error "FEEDBACK_STORE_DIR must be defined by the build"
#endif

namespace {
constexpr char kStore1[] = FEEDBACK_STORE_DIR "feedback1.txt";
constexpr char kStore2[] = FEEDBACK_STORE_DIR "feedback2.txt";
// Size measure: a store file takes messages until it holds a mebibyte, then the
// other file is cut and takes over, so the store keeps the last one to two MiB.
constexpr int kMeasureSize = 0;
constexpr int kStoreFileLimit = 1 << 20;

// The widest text of an int in decimal, sign included ("-2147483648").
constexpr std::size_t kIntTextMax = std::numeric_limits<int>::digits10 + 2;
constexpr char kSizeName[] = "size";

// The message as name=value lines and an empty line, built with the record-buffer
// update that appends a line for a name the buffer does not hold yet.
std::vector<char> StoreRecord(const Feedback& feedback) {
  date today;
  utime now;
  getdatetime(&today, &now);
  // Room for the stamp of any record: six numbers at their widest, five separators, the end.
  char moment[6 * kIntTextMax + 5 + 1];
  snprintf(moment, sizeof moment, "%02d.%02d.%04d %02d:%02d:%02d", today.day, today.month,
           today.year, now.hour, now.minute, now.second);

  std::vector<std::pair<const char*, const char*>> lines = {
      {"date", moment},
      {"nick", feedback.nick},
      {"email", feedback.email},
      {"message", feedback.message.c_str()},
  };
  if (feedback.attached)
    lines.insert(lines.end(), {{"file", feedback.file_name.c_str()}, {"type", feedback.file_type.c_str()}});
  // Each appended line needs its name, "=", its value and the LF; then the empty line,
  // the terminator, and the size's line (its name, "=", the number, LF).
  constexpr std::string_view kLineMarks = "=\n";
  size_t room = std::string_view("\n").size() + 1 + std::string_view(kSizeName).size() +
                kLineMarks.size() + kIntTextMax;
  for (const auto& [name, value] : lines) room += strlen(name) + strlen(value) + kLineMarks.size();
  std::vector<char> record(room, '\0');
  for (const auto& [name, value] : lines) BufuserChange(record.data(), value, name);
  if (feedback.attached) BufuserIntChange(record.data(), feedback.file_size, kSizeName);
  strcat(record.data(), "\n");
  return record;
}
}  // namespace

void Answer(Feedback& feedback) {
  NikPreobr(feedback.nick);
  if (feedback.nick[0] == '\0') {
    WriteProblem("Please give your name", "Go back, fill in the name and send the message again.");
    return;
  }
  if (!CanEmail(feedback.email)) {
    WriteProblem("The e-mail address is not valid", "Go back, correct the address and send the message again.");
    return;
  }
  if (feedback.message.empty()) {
    WriteProblem("The message is empty", "Go back, write a few words and send the message again.");
    return;
  }
  std::vector<char> record = StoreRecord(feedback);
  if (TwoFilesWrite(kStore1, kStore2, kMeasureSize, kStoreFileLimit, record.data()) != 0) {
    // The store's failure is not reported by the library itself: journal it here.
    char message[korvelin::kJournalMessageSize];
    snprintf(message, sizeof message, "Can't append to the feedback store %s", kStore1);
    SaveError(message);
    WriteErr("The message could not be saved", "Please try again in a few minutes.", 1, 1, 1);
    return;
  }
  WriteThanksPage(feedback);
}
