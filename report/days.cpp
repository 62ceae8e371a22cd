#include "report/days.h"

#include <cstdio>
#include <limits>

#include "korvelin/base/dates.h"
#include "korvelin/support/calendar.h"

namespace {
constexpr date kOrigin{2000, 1, 1};
// The one form of a date on the command line and in the report, by its letters.
constexpr std::string_view kIsoLayout = "YYYY-MM-DD";
constexpr std::size_t kIsoMonthAt = kIsoLayout.find('M'), kIsoDayAt = kIsoLayout.find('D');
}  // namespace

int ParseDigits(std::string_view text, std::size_t n) {
  if (text.size() < n) return -1;
  int value = 0;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned digit = static_cast<unsigned char>(text[i]) - '0';
    if (digit > 9) return -1;
    value = value * 10 + static_cast<int>(digit);
  }
  return value;
}

bool ValidDate(int year, int month, int day) {
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  return day <= korvelin::MonthLength(month, korvelin::FourYearLeap(year));
}

int DayNumber(date d) { return DaysCount(kOrigin, d); }

bool ParseIsoDate(std::string_view text, date* d) {
  if (text.size() != kIsoLayout.size() || text[kIsoMonthAt - 1] != '-' || text[kIsoDayAt - 1] != '-')
    return false;
  int year = ParseDigits(text, kIsoMonthAt - 1);
  int month = ParseDigits(text.substr(kIsoMonthAt), kIsoDayAt - 1 - kIsoMonthAt);
  int day = ParseDigits(text.substr(kIsoDayAt), kIsoLayout.size() - kIsoDayAt);
  if (!ValidDate(year, month, day)) return false;
  *d = date{year, static_cast<signed char>(day), static_cast<signed char>(month)};
  return true;
}

std::string IsoDate(date d) {
  // Room for any record, a wrong one too: three numbers at their widest, two dashes, the end.
  constexpr std::size_t kNumberMax = std::numeric_limits<int>::digits10 + 2;  // "-2147483648"
  char text[3 * kNumberMax + 2 + 1];
  snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(d.year), d.month, d.day);
  return text;
}
