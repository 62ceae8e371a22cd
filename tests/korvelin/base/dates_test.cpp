/*
 * Checks the calendar helpers: two leap rules that disagree only at century years not divisible by
 * 400, month lengths for common and leap years, and the count of days before a month, including
 * months outside 1 to 12.
 */
#include "korvelin/base/dates.h"

#include <gtest/gtest.h>

namespace {

using korvelin::DaysBeforeMonth;
using korvelin::FourYearLeap;
using korvelin::GregorianLeap;
using korvelin::MonthLength;

// 1900 and 2100 are where the two rules part: divisible by 4 but not by 400. Zero and -4 count as
// leap under both.
TEST(Dates, LeapRulesPartAtTheCenturies) {
  struct Case {
    long long year;
    bool four_year;
    bool gregorian;
  } cases[] = {
      {1900, true, false}, {1901, false, false}, {2000, true, true}, {2024, true, true},
      {2100, true, false}, {-4, true, true},     {0, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FourYearLeap(c.year), c.four_year) << c.year;
    EXPECT_EQ(GregorianLeap(c.year), c.gregorian) << c.year;
  }
}

TEST(Dates, MonthLengthsOfACommonAndALeapYear) {
  const int common[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) {
    EXPECT_EQ(MonthLength(month, false), common[month - 1]) << month;
    EXPECT_EQ(MonthLength(month, true), common[month - 1] + (month == 2 ? 1 : 0)) << month;
  }
  // A record holding no date has months of 31 days.
  EXPECT_EQ(MonthLength(0, false), 31);
  // Any month outside 1 to 12 gets 31 days, leap or not.
  EXPECT_EQ(MonthLength(13, true), 31);
}

// Months below 1 give 0 and months above 12 give the whole year. For example, March gives 31 + 28
// = 59 in a common year and 60 in a leap year.
TEST(Dates, DaysBeforeMonthCountsOnlyRealMonths) {
  struct Case {
    int month;
    bool leap;
    int days;
  } cases[] = {
      {-5, true, 0},  {0, false, 0},   {1, true, 0},    {2, true, 31},    {3, false, 59},
      {3, true, 60},  {12, false, 334}, {13, false, 365}, {13, true, 366}, {40, true, 366},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DaysBeforeMonth(c.month, c.leap), c.days) << c.month << (c.leap ? " leap" : "");
  }
  static_assert(DaysBeforeMonth(13, false) == 365, "the rules are usable at compile time");
}

}  // namespace
