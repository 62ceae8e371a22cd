#include "report/log_names.h"

#include <algorithm>

namespace {
constexpr std::string_view kLogExtension = ".log";
constexpr std::string_view kCompressed = ".gz";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digit run digits ends with, to its first byte that is not a digit.
std::string_view TrailingDigits(std::string_view text) {
  std::size_t start = text.size();
  while (start > 0 && IsDigit(text[start - 1])) --start;
  return text.substr(start);
}

// Compares two digit runs as numbers of any length: <0, 0 or >0.
int CompareNumbers(std::string_view a, std::string_view b) {
  a.remove_prefix(std::min(a.find_first_not_of('0'), a.size()));
  b.remove_prefix(std::min(b.find_first_not_of('0'), b.size()));
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

// Where a kind of generation comes in the order its kinds are written in.
int KindRank(Generation generation) {
  switch (generation) {
    case Generation::kNumbered: return 0;
    case Generation::kDated: return 1;
    case Generation::kCurrent: return 2;
  }
  return 2;
}
}  // namespace

bool ParseLogName(std::string_view name, LogName* log) {
  bool compressed = name.ends_with(kCompressed);
  std::string_view stem = name.substr(0, name.size() - (compressed ? kCompressed.size() : 0));
  std::string_view digits = TrailingDigits(stem);
  Generation generation = Generation::kCurrent;
  if (!digits.empty() && digits.size() < stem.size()) {
    char separator = stem[stem.size() - digits.size() - 1];
    if (separator != '.' && separator != '-') return false;
    generation = separator == '.' ? Generation::kNumbered : Generation::kDated;
    stem.remove_suffix(digits.size() + 1);
  } else if (compressed) {
    return false;  // news.log.gz: logrotate compresses only rotated generations
  } else {
    digits = {};
  }
  if (stem.size() <= kLogExtension.size() || !stem.ends_with(kLogExtension)) return false;
  log->counter.assign(stem.substr(0, stem.size() - kLogExtension.size()));
  log->generation = generation;
  log->digits.assign(digits);
  log->compressed = compressed;
  return true;
}

bool WrittenBefore(const LogName& a, const LogName& b) {
  if (a.generation != b.generation) return KindRank(a.generation) < KindRank(b.generation);
  int order = CompareNumbers(a.digits, b.digits);
  return a.generation == Generation::kNumbered ? order > 0 : order < 0;
}

bool SameGeneration(const LogName& a, const LogName& b) {
  return a.generation == b.generation && CompareNumbers(a.digits, b.digits) == 0;
}
