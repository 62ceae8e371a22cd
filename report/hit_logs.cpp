#include "report/hit_logs.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "report/anonymize.h"
#include "report/hit_stream.h"
#include "report/log_files.h"

namespace {
bool Earlier(const Hit& a, const Hit& b) {
  return a.day != b.day ? a.day < b.day : a.second < b.second;
}

// Reads the files [begin, end) of one counter into sink: each directory's
// generations are one stream, and the hit handed on next is always the
// earliest at the head of a stream (the first directory's on a tie). Memory
// is one reader per directory, whatever the number of generations.
bool ReadCounter(const LogFile* begin, const LogFile* end, const ReadScope& scope, HitSink* sink,
                 ReadSummary* summary, std::string* error) {
  std::vector<std::unique_ptr<HitStream>> streams;
  for (const LogFile* chain = begin; chain != end;) {
    const LogFile* chain_end = std::find_if(
        chain, end, [chain](const LogFile& file) { return file.directory != chain->directory; });
    streams.push_back(std::make_unique<HitStream>(chain, chain_end, summary));
    chain = chain_end;
  }
  std::vector<Hit> heads(streams.size());
  std::vector<std::size_t> live;  // the streams not yet ended, in directory order
  auto failed = [&streams, error](std::size_t i) {
    if (streams[i]->failed()) *error = streams[i]->error();
    return streams[i]->failed();
  };
  for (std::size_t i = 0; i < streams.size(); ++i) {
    if (streams[i]->Next(&heads[i]))
      live.push_back(i);
    else if (failed(i))
      return false;
  }
  std::optional<HitAnonymizer> anonymizer;
  if (scope.prefix) anonymizer.emplace(*scope.prefix);
  bool begun = false;
  while (!live.empty()) {
    std::size_t pick = 0;
    for (std::size_t k = 1; k < live.size(); ++k)
      if (Earlier(heads[live[k]], heads[live[pick]])) pick = k;
    std::size_t i = live[pick];
    if (!begun) {
      sink->BeginLog(begin->name.counter);
      begun = true;
    }
    if (anonymizer) anonymizer->Apply(&heads[i]);
    if (heads[i].day >= scope.since_day && heads[i].day <= scope.until_day) sink->Add(heads[i]);
    if (streams[i]->Next(&heads[i])) continue;
    if (failed(i)) return false;
    live.erase(live.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  return true;
}

// Where each counter's files start in the list, and one past the last.
std::vector<std::size_t> CounterStarts(const std::vector<LogFile>& files) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < files.size(); ++i)
    if (i == 0 || files[i].name.counter != files[i - 1].name.counter) starts.push_back(i);
  starts.push_back(files.size());
  return starts;
}

// One thread's share: it takes the next counter not yet taken until none is left.
struct Worker {
  Tally tally;
  ReadSummary summary;
  std::string error;
  bool failed = false;
};
}  // namespace

bool ReadHitLogs(const std::vector<std::string>& directories, const ReadScope& scope,
                 HitSink* sink, ReadSummary* summary, std::string* error) {
  std::vector<LogFile> files;
  if (!ListLogFiles(directories, scope, &files, &summary->halfway, error)) return false;
  std::vector<std::size_t> starts = CounterStarts(files);
  for (std::size_t c = 0; c + 1 < starts.size(); ++c) {
    if (!ReadCounter(files.data() + starts[c], files.data() + starts[c + 1], scope, sink, summary, error))
      return false;
  }
  return true;
}

bool TallyHitLogs(const std::vector<std::string>& directories, const ReadScope& scope,
                  unsigned workers, Tally* tally, ReadSummary* summary, std::string* error) {
  std::vector<LogFile> files;
  if (!ListLogFiles(directories, scope, &files, &summary->halfway, error)) return false;
  std::vector<std::size_t> starts = CounterStarts(files);

  std::atomic<std::size_t> next_counter{0};
  std::atomic<bool> stop{false};
  auto work = [&](Worker* worker) {
    for (std::size_t c; !stop && (c = next_counter++) + 1 < starts.size();) {
      worker->failed = !ReadCounter(files.data() + starts[c], files.data() + starts[c + 1], scope,
                                    &worker->tally, &worker->summary, &worker->error);
      if (worker->failed) stop = true;
    }
  };
  std::size_t count = std::max<std::size_t>(1, std::min<std::size_t>(workers, starts.size() - 1));
  std::vector<Worker> shares(count);
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < count; ++i) threads.emplace_back(work, &shares[i]);
  work(&shares[0]);
  for (std::thread& thread : threads) thread.join();

  for (Worker& share : shares) {
    if (share.failed) {
      *error = share.error;
      return false;
    }
    tally->Merge(&share.tally);
    *summary += share.summary;
  }
  return true;
}
