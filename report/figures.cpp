/*
 * Derives the per-counter figures the report forms share: recent windows, moment text, and a walk
 * over every day of a counter's span.
 */
#include "report/figures.h"

#include <cstdio>

#include "korvelin/support/calendar.h"

RecentCounts CountRecent(const CounterFigures& figures, int today) {
  // Windows count back from today: with today as day 100, the week is days 94 to 100.
  return {figures.Between(today, today), figures.Between(today - 6, today),
          figures.Between(today - 29, today)};
}

std::string MomentText(const date& day, const utime& time, char separator) {
  char text[32];
  snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d:%02d:%02d", static_cast<int>(day.year),
           day.month, day.day, separator, time.hour, time.minute, time.second);
  return text;
}

void ForEachDay(const CounterFigures& figures,
                const std::function<void(const date& day, const DayCounts& counts)>& visit) {
  if (figures.days.empty()) return;
  date day = figures.first.day_date;
  auto next = figures.days.begin();
  const DayCounts none;
  // The date advances with the day number, and next moves only past a counted day, so gaps get
  // empty counts.
  for (int number = figures.days.begin()->first; number <= figures.days.rbegin()->first; ++number) {
    bool counted = next != figures.days.end() && next->first == number;
    visit(day, counted ? (next++)->second : none);
    NextDateStruct(&day);
  }
}
