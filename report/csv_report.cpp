/*
 * Builds the CSV report in two shapes and writes per-hit rows. CsvReport gives one summary row per
 * counter, with recent counts, first and last hit, clients, visitors and top referring sites, or,
 * with the counter option, one row per day per counter. CsvHitWriter buffers hit rows behind a
 * header, starting each with the counter field that BeginLog prepared, and writes them out when
 * the buffer reaches its flush size, on Flush, and on destruction.
 */
#include "report/csv_report.h"

#include "report/days.h"
#include "report/escape.h"
#include "report/figures.h"

namespace {
constexpr char kRowEnd[] = "\r\n";
// Add flushes once the buffer reaches this many bytes (1 MiB), so memory stays bounded however
// many hits a log holds.
constexpr std::size_t kFlushSize = 1 << 20;

void AppendNumber(std::string* out, uint64_t value) {
  out->push_back(',');
  out->append(std::to_string(value));
}

void AppendField(std::string* out, std::string_view text, CsvFor reader) {
  out->push_back(',');
  AppendCsvField(out, text, reader);
}

// A variable the counter found unset is an empty field. Hit rows are for
// loading into a database, so values stay as logged.
void AppendValue(std::string* out, std::string_view value) {
  AppendField(out, Absent(value) ? std::string_view() : value, CsvFor::kDatabase);
}

void AppendSummaryRow(std::string* out, const std::string& name, const CounterFigures& figures,
                      int today) {
  RecentCounts recent = CountRecent(figures, today);
  AppendCsvField(out, name, CsvFor::kSpreadsheet);
  for (uint64_t value : {figures.hits, recent.today.hits, recent.last_7_days.hits,
                         recent.last_30_days.hits})
    AppendNumber(out, value);
  // A counter with no hits has no first or last moment to show, so both fields are left empty.
  AppendField(out, figures.hits > 0 ? MomentText(figures.first, 'T') : "", CsvFor::kSpreadsheet);
  AppendField(out, figures.hits > 0 ? MomentText(figures.last, 'T') : "", CsvFor::kSpreadsheet);
  AppendNumber(out, figures.clients.size());
  // After the columns readers had before visitors were counted, so that none moves.
  AppendNumber(out, figures.visitors);
  auto top = figures.TopSites(kTopSites);
  // Always kTopSites pairs of fields, empty ones filling in when fewer sites are known, so every
  // row has as many columns as SummaryHeader names.
  for (std::size_t i = 0; i < kTopSites; ++i) {
    AppendField(out, i < top.size() ? top[i].first : "", CsvFor::kSpreadsheet);
    AppendField(out, i < top.size() ? std::to_string(top[i].second) : "", CsvFor::kSpreadsheet);
  }
  out->append(kRowEnd);
}

std::string SummaryHeader() {
  std::string header =
      "counter,hits,today,last_7_days,last_30_days,first_hit,last_hit,distinct_clients,visitors";
  for (std::size_t i = 1; i <= kTopSites; ++i) {
    std::string site = "site_" + std::to_string(i);
    header += "," + site + "," + site + "_hits";
  }
  return header + kRowEnd;
}
}  // namespace

std::string CsvReport(const ReportInput& input) {
  std::string out;
  if (input.options.counter) {
    out = std::string("counter,date,hits,visitors") + kRowEnd;
    for (const auto& counter : input.tally.counters()) {
      const std::string& name = counter.first;  // clang before 16 cannot capture a structured binding
      ForEachDay(counter.second, [&out, &name](const date& day, const DayCounts& counts) {
        AppendCsvField(&out, name, CsvFor::kSpreadsheet);
        AppendField(&out, IsoDate(day), CsvFor::kSpreadsheet);
        AppendNumber(&out, counts.hits);
        AppendNumber(&out, counts.visitors);
        out += kRowEnd;
      });
    }
    return out;
  }
  out = SummaryHeader();
  for (const auto& [name, figures] : input.tally.counters())
    AppendSummaryRow(&out, name, figures, input.today_number);
  return out;
}

CsvHitWriter::CsvHitWriter(FILE* out) : out_(out) {
  // The header starts in the buffer, so it goes out with the first flush, ahead of every row.
  buffer_ = std::string("counter,local_time,client,host,forwarded_for,referer") + kRowEnd;
}

CsvHitWriter::~CsvHitWriter() { Flush(); }

void CsvHitWriter::BeginLog(const std::string& counter) {
  // The counter name is escaped once per log and reused as the first field of each of its rows.
  counter_field_.clear();
  AppendCsvField(&counter_field_, counter, CsvFor::kDatabase);
}

void CsvHitWriter::Add(const Hit& hit) {
  buffer_ += counter_field_;
  AppendField(&buffer_, MomentText(hit.day_date, hit.time, 'T'), CsvFor::kDatabase);
  AppendValue(&buffer_, hit.client);
  AppendValue(&buffer_, hit.host);
  AppendValue(&buffer_, hit.forwarded);
  AppendValue(&buffer_, hit.referer);
  buffer_ += kRowEnd;
  if (buffer_.size() >= kFlushSize) Flush();
}

bool CsvHitWriter::Flush() {
  // failed_ sticks: after one short write every later Flush returns false, though the buffer is
  // still cleared.
  if (!buffer_.empty() && fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size())
    failed_ = true;
  buffer_.clear();
  return !failed_ && fflush(out_) == 0;
}
