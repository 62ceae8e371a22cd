/*
 * Builds the plain-text report. It starts with a heading naming the hit log directories and today,
 * then gives one block per counter in name order. It ends with a total of counters and hits and,
 * when anything was skipped, the summary's line. Each block gives hits and visitors in all and
 * over recent periods. A counter with hits also shows its first and last hit, its distinct clients
 * and its top referring sites. The day table is added only when a single counter was asked for.
 */
#include "report/text_report.h"

#include <algorithm>

#include "report/days.h"
#include "report/escape.h"
#include "report/figures.h"

namespace {
constexpr std::string_view kDayLabel = "  per day";
constexpr std::string_view kDayIndent = "    ";
constexpr std::string_view kHitsHeading = "hits";
constexpr std::string_view kVisitorsHeading = "visitors";

// One figure in all and in the recent periods, after its label.
void AppendPeriods(std::string* out, const char* label, uint64_t in_all, uint64_t today,
                   uint64_t last_7_days, uint64_t last_30_days) {
  *out += label;
  *out += std::to_string(in_all) + " in all, " + std::to_string(today) + " today, " +
          std::to_string(last_7_days) + " in the last 7 days, " + std::to_string(last_30_days) +
          " in the last 30 days\n";
}

// text after spaces, so that it ends at width; text as it is when it is wider.
std::string RightAligned(std::string_view text, std::size_t width) {
  // A text wider than width is not cut, so the column simply shifts on that row.
  std::string aligned(width > text.size() ? width - text.size() : 0, ' ');
  return aligned.append(text);
}

// The table of days: the date, then hits and visitors in columns as wide as
// their headings or their largest number.
void AppendDays(std::string* out, const CounterFigures& figures) {
  // Columns start as wide as their headings, 4 and 8, and widen to the longest figure; a day with
  // 12345 hits makes the hits column 5 wide.
  std::size_t hits_width = kHitsHeading.size(), visitors_width = kVisitorsHeading.size();
  for (const auto& day : figures.days) {
    hits_width = std::max(hits_width, std::to_string(day.second.hits).size());
    visitors_width = std::max(visitors_width, std::to_string(day.second.visitors).size());
  }
  std::string heading(kDayLabel);
  // The label column is widened to the rows' indent plus a date, measured on the first hit's date,
  // so that the headings sit above their figures.
  heading.resize(std::max(heading.size(), kDayIndent.size() + IsoDate(figures.first.day_date).size()),
                 ' ');
  *out += heading + "  " + RightAligned(kHitsHeading, hits_width) + "  " +
          RightAligned(kVisitorsHeading, visitors_width) + "\n";
  ForEachDay(figures, [&](const date& day, const DayCounts& counts) {
    *out += std::string(kDayIndent) + IsoDate(day) + "  " +
            RightAligned(std::to_string(counts.hits), hits_width) + "  " +
            RightAligned(std::to_string(counts.visitors), visitors_width) + "\n";
  });
}

void AppendCounter(std::string* out, const std::string& name, const CounterFigures& figures,
                   const ReportInput& input) {
  RecentCounts recent = CountRecent(figures, input.today_number);
  AppendPrintable(out, name);
  *out += "\n";
  AppendPeriods(out, "  hits         ", figures.hits, recent.today.hits, recent.last_7_days.hits,
                recent.last_30_days.hits);
  AppendPeriods(out, "  visitors     ", figures.visitors, recent.today.visitors,
                recent.last_7_days.visitors, recent.last_30_days.visitors);
  // First and last are set only by a hit, so a counter without hits stops after its totals.
  if (figures.hits == 0) return;
  *out += "  first hit    " + MomentText(figures.first, ' ') + "\n";
  *out += "  last hit     " + MomentText(figures.last, ' ') + "\n";
  *out += "  clients      " + std::to_string(figures.clients.size()) + " distinct address" +
          (figures.clients.size() == 1 ? "" : "es") + "\n";
  *out += "  referred by  ";
  AppendJoined(out, figures.TopSites(kTopSites), [](std::string* text, const auto& site) {
    AppendPrintable(text, site.first);
    *text += " " + std::to_string(site.second);
  });
  *out += "\n";
  // options.counter is set by --counter, so the day table, one row per day, appears only when a
  // counter was named.
  if (input.options.counter) AppendDays(out, figures);
}
}  // namespace

std::string TextReport(const ReportInput& input) {
  std::string out = "Hit logs in ";
  AppendJoined(&out, input.directories, AppendPrintable);
  out += "\n" + TodayText(input) + "\n";
  uint64_t hits = 0;
  // The map keeps counters sorted by name; the grand total of hits is summed along the way.
  for (const auto& [name, figures] : input.tally.counters()) {
    out += "\n";
    AppendCounter(&out, name, figures, input);
    hits += figures.hits;
  }
  std::size_t counters = input.tally.counters().size();
  out += "\n" + std::to_string(counters) + " counter" + (counters == 1 ? "" : "s") + ", " +
         std::to_string(hits) + " hit" + (hits == 1 ? "" : "s") + "\n";
  std::string skipped = input.summary.SkippedLine();
  if (!skipped.empty()) out += skipped + "\n";
  return out;
}
