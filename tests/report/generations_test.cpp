// Rotated generations of hit logs: the names logrotate gives them, gzip
// streams whole and damaged, and counter-report over two counters directories
// whose logs were rotated with and without dateext, compressed, cut short and
// caught half-way through a rotation.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "report/gzip_bytes.h"
#include "report/line_reader.h"
#include "report/log_names.h"
#include "tests/common/harness.h"
#include "tests/report/lines_read.h"

namespace {
// head and tail compressed as one gzip stream. *flushed is the length of the
// compressed bytes that hold head whole: cut there, the stream gives head and
// no byte of tail.
std::string Gzip(const std::string& head, const std::string& tail = "", std::size_t* flushed = nullptr) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&stream, head.size() + tail.size()) + 64, '\0');
  auto compress = [&stream, &out](const std::string& text, int flush) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + stream.total_out);
    stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
    EXPECT_NE(deflate(&stream, flush), Z_STREAM_ERROR);
  };
  compress(head, Z_SYNC_FLUSH);
  if (flushed != nullptr) *flushed = stream.total_out;
  compress(tail, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Letters that do not compress: cut anywhere, their stream still gives part of them.
std::string Noise(std::size_t length) {
  std::mt19937 random(26);
  std::string text(length, 'a');
  for (char& c : text) c = static_cast<char>('a' + random() % 26);
  return text;
}
// How far into the compressed noise a cut is made: past the block's header, so
// part of the noise comes out.
constexpr std::size_t kIntoNoise = 300;

// The lines GzipBytes gives of the file bytes, a torn one marked so, and
// whether it found the stream damaged.
std::vector<std::string> Inflated(const std::string& bytes, bool* damaged) {
  std::string path = harness::ScratchDir("gzip_bytes") + "/log.gz";
  harness::WriteFile(path, bytes);
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  FileBytes file(fd, bytes.size());
  GzipBytes inflated(&file);
  LineReader reader(&inflated);
  std::vector<std::string> lines = AllLines(&reader);
  close(fd);
  *damaged = inflated.damaged();
  return lines;
}

TEST(GzipBytesTest, GivesTheLinesBeforeAnyDamageAndTellsOfIt) {
  std::size_t flushed = 0;
  std::string cut = Gzip("a\nb\n", Noise(4000) + "\n", &flushed);
  std::string corrupt = Gzip("a\nb\n", std::string(4000, 'c') + "\n", &flushed);
  corrupt[flushed + 2] = static_cast<char>(~corrupt[flushed + 2]);
  std::string bad_check = Gzip("a\nb\n");
  bad_check[bad_check.size() - 5] ^= 1;  // the CRC-32 in the trailer
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
    bool damaged;
  };
  const Case cases[] = {
      {"whole", Gzip("a\nb\n"), {"a", "b"}, false},
      {"two members, as gzip concatenates them", Gzip("a\n") + Gzip("b\n"), {"a", "b"}, false},
      {"without a last line feed", Gzip("a\nb"), {"a", "b (torn)"}, false},
      // Cut inside the last line: the part of it that came out is not a line.
      {"cut short", cut.substr(0, flushed + kIntoNoise), {"a", "b"}, true},
      {"only its trailer missing", cut.substr(0, cut.size() - 8), {"a", "b", Noise(4000)}, true},
      {"corrupt after the flushed lines", corrupt, {"a", "b"}, true},
      {"wrong check value", bad_check, {"a", "b"}, true},
      {"empty", "", {}, true},
      // zlib's gzread would pass such bytes through as they are.
      {"not gzip", "a\nb\n", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool damaged = false;
    EXPECT_EQ(Inflated(c.bytes, &damaged), c.lines);
    EXPECT_EQ(damaged, c.damaged);
  }
}

TEST(LogNamesTest, RotatedNamesComeInTheOrderTheyWereWritten) {
  // Oldest first; numbers and dates compare as numbers.
  const std::vector<std::string> written = {
      "news.log.52.gz", "news.log.10.gz", "news.log.9.gz", "news.log.2.gz", "news.log.1",
      "news.log-9999999", "news.log-20261127.gz", "news.log-20261204", "news.log-2026120412",
      "news.log"};
  std::vector<LogName> names(written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    ASSERT_TRUE(ParseLogName(written[i], &names[i])) << written[i];
    EXPECT_EQ(names[i].counter, "news");
  }
  std::vector<std::size_t> order(written.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(26));
  std::sort(order.begin(), order.end(),
            [&names](std::size_t a, std::size_t b) { return WrittenBefore(names[a], names[b]); });
  std::vector<std::string> sorted;
  for (std::size_t i : order) sorted.push_back(written[i]);
  EXPECT_EQ(sorted, written);

  // A counter's name may itself look like a log's.
  LogName name;
  ASSERT_TRUE(ParseLogName("a.log.1.log.2", &name));
  EXPECT_EQ(name.counter, "a.log.1");
  for (const char* decoy : {"news.log.bak", "news.log.1.swp", "news.log.gz.tmp", "news.log.1.gz.1",
                            "news.log.gz", "news.log-", "news.log.", ".log", ".log.1", "news.txt"})
    EXPECT_FALSE(ParseLogName(decoy, &name)) << decoy;
}

const std::string kToday = "2026-12-01";

// A hit line of client at moment ("DD.MM.YYYY HH:MM:SS").
std::string Hit(const std::string& moment, const std::string& client) {
  char line[160];
  snprintf(line, sizeof line, "Date: %s Time: %s A:%-15s H:(null)          IP:(null)          FROM:(null)\n",
           moment.substr(0, 10).c_str(), moment.substr(11).c_str(), client.c_str());
  return line;
}
std::string HitA(const std::string& moment) { return Hit(moment, "192.0.2.1"); }
std::string HitB(const std::string& moment) { return Hit(moment, "192.0.2.2"); }

// Sets the file's modification time to noon of day (of November 2026).
void Touch(const std::string& path, int day) {
  timespec times[2];
  times[0].tv_sec = times[1].tv_sec = 1793534400 + (day - 1) * 86400;  // 2026-11-01 12:00 UTC
  times[0].tv_nsec = times[1].tv_nsec = 0;
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Two web servers' counters directories. a rotated its logs with dateext for a
// while, then without (the modification times tell which came first), and holds
// a truncated generation, one caught half-way through compression and files
// that are no generation at all; b rotated with dateext. Counter old is left
// only in a rotated generation.
struct Fixture {
  std::string a, b;
};

Fixture MakeFixture() {
  Fixture f{harness::ScratchDir("report_generations/a"), harness::ScratchDir("report_generations/b")};
  harness::WriteFile(f.a + "/news.log-20261101.gz", Gzip(HitA("01.11.2026 10:00:00")));
  harness::WriteFile(f.a + "/news.log-20261104", HitA("03.11.2026 10:00:00"));
  // The generation is cut inside its third hit line, whose referer is noise.
  std::string cut_line = HitA("06.11.2026 09:00:00");
  cut_line.insert(cut_line.size() - 1, Noise(2000));
  std::size_t flushed = 0;
  std::string cut = Gzip(HitA("05.11.2026 10:00:00") + HitA("05.11.2026 11:00:00"), cut_line, &flushed);
  harness::WriteFile(f.a + "/news.log.4.gz", cut.substr(0, flushed + kIntoNoise));
  harness::WriteFile(f.a + "/news.log.3", HitA("07.11.2026 10:00:00"));
  harness::WriteFile(f.a + "/news.log.3.gz", Gzip(HitA("07.11.2026 10:00:00")));
  harness::WriteFile(f.a + "/news.log.2.gz", Gzip(HitA("09.11.2026 10:00:00")));
  harness::WriteFile(f.a + "/news.log.1", HitA("11.11.2026 10:00:00"));
  harness::WriteFile(f.a + "/news.log", HitA("13.11.2026 10:00:00"));
  const std::pair<const char*, int> times[] = {
      {"news.log-20261101.gz", 1}, {"news.log-20261104", 4}, {"news.log.4.gz", 6},
      {"news.log.3", 8},          {"news.log.3.gz", 8},     {"news.log.2.gz", 10},
      {"news.log.1", 12},         {"news.log", 1}};  // the current log is read last whatever its time
  for (const auto& [name, day] : times) Touch(f.a + "/" + name, day);
  for (const char* decoy : {"news.log.bak", "news.log.1.swp", "news.log.gz.tmp", "news.log.1.gz.1"})
    harness::WriteFile(f.a + "/" + decoy, HitA("20.11.2026 10:00:00"));

  harness::WriteFile(f.b + "/news.log-20261106.gz",
                     Gzip(HitB("04.11.2026 12:00:00") + HitB("06.11.2026 12:00:00")));
  harness::WriteFile(f.b + "/news.log", HitB("12.11.2026 12:00:00") + HitB("13.11.2026 10:00:00"));
  harness::WriteFile(f.b + "/old.log.1", HitB("01.10.2026 08:00:00"));
  return f;
}

harness::ProcessResult ReportOn(const Fixture& f, std::vector<std::string> args) {
  args.insert(args.begin(), {KORVELIN_TEST_REPORT, "--today", kToday});
  args.insert(args.end(), {f.a, f.b});
  return harness::RunCommand(args, {"TZ=UTC"});
}

std::string Skipped(const Fixture& f) {
  return "damaged, read up to the damage: " + f.a +
         "/news.log.4.gz; being compressed, left for the uncompressed copy: " + f.a + "/news.log.3.gz";
}

TEST(ReportGenerationsTest, EveryGenerationCountsOnceAndTheDamagedOnesAreNamed) {
  Fixture f = MakeFixture();
  harness::ProcessResult csv = ReportOn(f, {"--csv"});
  EXPECT_EQ(csv.exit_status, 0);
  EXPECT_EQ(csv.err, "counter-report: " + Skipped(f) + "\n");
  std::size_t header_end = csv.out.find("\r\n");
  ASSERT_NE(header_end, std::string::npos);
  EXPECT_EQ(csv.out.substr(header_end + 2),
            "news,12,0,0,11,2026-11-01T10:00:00,2026-11-13T10:00:00,2,11,(none),12,,,,,,,,\r\n"
            "old,1,0,0,0,2026-10-01T08:00:00,2026-10-01T08:00:00,1,1,(none),1,,,,,,,,\r\n");

  harness::ProcessResult text = ReportOn(f, {});
  EXPECT_EQ(text.exit_status, 0);
  EXPECT_NE(text.out.find("\n2 counters, 13 hits\n" + Skipped(f) + "\n"), std::string::npos) << text.out;

  // The dates asked for hold in every generation.
  harness::ProcessResult since = ReportOn(f, {"--csv", "--since", "2026-11-05", "--until=2026-11-07"});
  EXPECT_NE(since.out.find("\r\nnews,4,0,0,4,2026-11-05T10:00:00,2026-11-07T10:00:00,2,"), std::string::npos)
      << since.out;
  EXPECT_NE(since.out.find("\r\nold,0,"), std::string::npos) << since.out;
}

TEST(ReportGenerationsTest, HitsPerDayGatherEveryGeneration) {
  Fixture f = MakeFixture();
  harness::ProcessResult result = ReportOn(f, {"--csv", "--counter", "news"});
  EXPECT_EQ(result.exit_status, 0);
  std::string expected = "counter,date,hits,visitors\r\n";
  // 1 to 13 November: the two hits of the 5th are one client's, those of the 13th
  // come from the two directories' clients.
  const int hits[] = {1, 0, 1, 1, 2, 1, 1, 0, 1, 0, 1, 1, 2};
  const int visitors[] = {1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 2};
  for (std::size_t day = 0; day < std::size(hits); ++day) {
    char row[40];
    snprintf(row, sizeof row, "news,2026-11-%02zu,%d,%d\r\n", day + 1, hits[day], visitors[day]);
    expected += row;
  }
  EXPECT_EQ(result.out, expected);

  harness::ProcessResult old = ReportOn(f, {"--csv", "--counter", "old"});
  EXPECT_EQ(old.exit_status, 0);
  EXPECT_EQ(old.out, "counter,date,hits,visitors\r\nold,2026-10-01,1,1\r\n");
}

// Each directory's generations in the order they were written, and the two
// directories merged by time; on a tie the directory named first comes first.
TEST(ReportGenerationsTest, HitsComeOldestFirstAcrossGenerationsAndDirectories) {
  Fixture f = MakeFixture();
  harness::ProcessResult result = ReportOn(f, {"--csv", "--hits", "--counter", "news"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err, "counter-report: " + Skipped(f) + "\n");
  std::string expected = "counter,local_time,client,host,forwarded_for,referer\r\n";
  const char* const rows[] = {
      "2026-11-01T10:00:00,192.0.2.1", "2026-11-03T10:00:00,192.0.2.1",
      "2026-11-04T12:00:00,192.0.2.2", "2026-11-05T10:00:00,192.0.2.1",
      "2026-11-05T11:00:00,192.0.2.1", "2026-11-06T12:00:00,192.0.2.2",
      "2026-11-07T10:00:00,192.0.2.1", "2026-11-09T10:00:00,192.0.2.1",
      "2026-11-11T10:00:00,192.0.2.1", "2026-11-12T12:00:00,192.0.2.2",
      "2026-11-13T10:00:00,192.0.2.1", "2026-11-13T10:00:00,192.0.2.2"};
  for (const char* row : rows) expected += std::string("news,") + row + ",,,\r\n";
  EXPECT_EQ(result.out, expected);
}
}  // namespace
