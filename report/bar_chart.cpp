#include "report/bar_chart.h"

#include <cstdio>
#include <vector>

#include "report/days.h"
#include "report/escape.h"
#include "report/figures.h"

namespace {
// The drawing's size and the plot area inside it, in pixels.
constexpr double kWidth = 760, kHeight = 280;
constexpr double kLeft = 64, kRight = 48, kTop = 40, kBottom = 56;
constexpr double kPlotWidth = kWidth - kLeft - kRight, kPlotHeight = kHeight - kTop - kBottom;
// The share of a day's slot its bar fills, and the share of the bar the
// visitors' bar inside it fills: narrower as well as darker, so the two tell
// apart without colour.
constexpr double kBarShare = 0.8;
constexpr double kVisitorsShare = 0.5;
// The legend, below the plot at the left: each key's swatch, then its words.
constexpr double kKeyY = kHeight - 18, kKeySize = 12, kKeyGap = 4;
constexpr double kHitsKeyX = kLeft, kVisitorsKeyX = kLeft + 64;

std::string Number(double value) {
  char text[32];
  snprintf(text, sizeof text, "%.2f", value);
  return text;
}

struct Day {
  std::string iso;
  DayCounts counts;
};

std::string Count(uint64_t value, const char* one, const char* more) {
  return std::to_string(value) + " " + (value == 1 ? one : more);
}

void AppendRect(std::string* out, const std::string& attributes, double x, double y, double width,
                double height) {
  *out += "<rect " + attributes + " x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" +
          Number(width) + "\" height=\"" + Number(height) + "\"/>\n";
}

void AppendText(std::string* out, double x, double y, const char* anchor, const std::string& attributes,
                std::string_view text) {
  *out += "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" text-anchor=\"" + anchor + "\"" +
          attributes + ">";
  AppendHtml(out, text);
  *out += "</text>\n";
}

void AppendLine(std::string* out, double x1, double y1, double x2, double y2) {
  *out += "<line x1=\"" + Number(x1) + "\" y1=\"" + Number(y1) + "\" x2=\"" + Number(x2) +
          "\" y2=\"" + Number(y2) + "\"/>\n";
}

void AppendAxes(std::string* out, const std::vector<Day>& days, uint64_t most, double slot) {
  double bottom = kTop + kPlotHeight;
  *out += "<g class=\"axes\">\n";
  AppendLine(out, kLeft, kTop, kLeft, bottom);
  AppendLine(out, kLeft, bottom, kLeft + kPlotWidth, bottom);
  // The hits axis: zero, the middle when it is a whole number, and the most.
  std::vector<uint64_t> ticks{0, most};
  if (most % 2 == 0 && most > 2) ticks.insert(ticks.begin() + 1, most / 2);
  for (uint64_t tick : ticks) {
    double y = bottom - kPlotHeight * static_cast<double>(tick) / static_cast<double>(most);
    AppendLine(out, kLeft - 4, y, kLeft, y);
    AppendText(out, kLeft - 8, y + 4, "end", "", std::to_string(tick));
  }
  // The day axis: the first and last days, and the middle one of a longer span.
  std::vector<std::size_t> labelled{0};
  if (days.size() > 2) labelled.push_back(days.size() / 2);
  if (days.size() > 1) labelled.push_back(days.size() - 1);
  for (std::size_t index : labelled) {
    double x = kLeft + slot * (static_cast<double>(index) + 0.5);
    AppendLine(out, x, bottom, x, bottom + 4);
    AppendText(out, x, bottom + 18, "middle", "", days[index].iso);
  }
  AppendText(out, kLeft + kPlotWidth / 2, kHeight - 8, "middle", " class=\"axis-title\"", "day");
  std::string turn = " class=\"axis-title\" transform=\"rotate(-90 16 " + Number(kTop + kPlotHeight / 2) + ")\"";
  AppendText(out, 16, kTop + kPlotHeight / 2, "middle", turn, "hits and visitors per day");
  *out += "</g>\n";
}

// The keys drawn as the bars are: a whole bar for hits, and a bar with the
// narrower visitors' bar inside it.
void AppendLegend(std::string* out) {
  double inner = kKeySize * kVisitorsShare;
  double text_y = kKeyY + kKeySize - 2;
  *out += "<g class=\"legend\">\n";
  AppendRect(out, "class=\"key-hits\"", kHitsKeyX, kKeyY, kKeySize, kKeySize);
  AppendText(out, kHitsKeyX + kKeySize + kKeyGap, text_y, "start", "", "hits");
  AppendRect(out, "class=\"key-hits\"", kVisitorsKeyX, kKeyY, kKeySize, kKeySize);
  AppendRect(out, "class=\"key-visitors\"", kVisitorsKeyX + (kKeySize - inner) / 2, kKeyY, inner,
             kKeySize);
  AppendText(out, kVisitorsKeyX + kKeySize + kKeyGap, text_y, "start", "", "visitors (inner bar)");
  *out += "</g>\n";
}

// A day's hits bar, titled with both figures, and its visitors' bar inside it.
void AppendDay(std::string* out, const Day& day, double left, double slot, uint64_t most) {
  double bottom = kTop + kPlotHeight;
  double width = slot * kBarShare;
  double height = kPlotHeight * static_cast<double>(day.counts.hits) / static_cast<double>(most);
  *out += "<rect class=\"bar\" data-day=\"" + day.iso + "\" data-hits=\"" +
          std::to_string(day.counts.hits) + "\" x=\"" + Number(left) + "\" y=\"" +
          Number(bottom - height) + "\" width=\"" + Number(width) + "\" height=\"" +
          Number(height) + "\"><title>" + day.iso + ": " + Count(day.counts.hits, "hit", "hits") +
          ", " + Count(day.counts.visitors, "visitor", "visitors") + "</title></rect>\n";
  double inner = width * kVisitorsShare;
  height = kPlotHeight * static_cast<double>(day.counts.visitors) / static_cast<double>(most);
  AppendRect(out,
             "class=\"visitors\" data-day=\"" + day.iso + "\" data-visitors=\"" +
                 std::to_string(day.counts.visitors) + "\"",
             left + (width - inner) / 2, bottom - height, inner, height);
}
}  // namespace

void AppendBarChart(std::string* out, const std::string& counter, const CounterFigures& figures) {
  std::vector<Day> days;
  uint64_t most = 1;
  ForEachDay(figures, [&days, &most](const date& day, const DayCounts& counts) {
    days.push_back({IsoDate(day), counts});
    if (counts.hits > most) most = counts.hits;
  });
  *out += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" width=\"" + Number(kWidth) +
          "\" height=\"" + Number(kHeight) + "\" viewBox=\"0 0 " + Number(kWidth) + " " +
          Number(kHeight) + "\" role=\"img\" aria-label=\"Hits and visitors per day of counter ";
  AppendHtml(out, counter);
  *out += "\">\n";
  AppendText(out, kLeft, 24, "start", " class=\"chart-title\"", counter);
  if (days.empty()) {
    AppendText(out, kLeft + kPlotWidth / 2, kTop + kPlotHeight / 2, "middle", "", "no hits");
    *out += "</svg>\n";
    return;
  }
  // A day's visitors never outnumber its hits, so the hits' scale holds both.
  double slot = kPlotWidth / static_cast<double>(days.size());
  for (std::size_t i = 0; i < days.size(); ++i)
    AppendDay(out, days[i], kLeft + slot * (static_cast<double>(i) + (1 - kBarShare) / 2), slot, most);
  AppendAxes(out, days, most, slot);
  AppendLegend(out);
  *out += "</svg>\n";
}
