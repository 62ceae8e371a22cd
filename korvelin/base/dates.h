// The calendar's rules: which years leap and how long the months are, written once.
#ifndef KORVELIN_BASE_DATES_H
#define KORVELIN_BASE_DATES_H

namespace korvelin {

// Every fourth year leaps (1900 and 2100 too): the rule of the library's day stepping and
// day counting, which agrees with the Gregorian one from 1901 to 2099.
constexpr bool FourYearLeap(long long year) { return year % 4 == 0; }

constexpr bool GregorianLeap(long long year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The days of month 1 to 12; a month outside them (a record holding no date) counts 31.
constexpr int MonthLength(int month, bool leap) {
  switch (month) {
    case 2: return leap ? 29 : 28;
    case 4: case 6: case 9: case 11: return 30;
    default: return 31;
  }
}

// The days of the months before month: below 1 none, above 12 the whole year.
constexpr int DaysBeforeMonth(int month, bool leap) {
  int days = 0;
  for (int before = 1; before < month && before <= 12; ++before) days += MonthLength(before, leap);
  return days;
}

}  // namespace korvelin

#endif
