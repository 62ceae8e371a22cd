/*
 * Parses the command line into Options and holds the usage text. ParseOptions walks the arguments
 * once. Any argument not starting with --, and every argument after a bare --, is a directory.
 * Anything else is looked up in kOptions, which says whether it takes a value and of what kind;
 * the value is checked for that kind and Apply stores it. Checks between options come after the
 * loop, so the order the options were given in does not matter.
 */
#include "report/options.h"

#include <string_view>

#include "report/days.h"

const char kUsage[] =
    "usage: counter-report [OPTION]... [DIRECTORY]...\n"
    "Reports the hits and visitors of the counters whose hit logs (NAME.log, and\n"
    "the generations logrotate made of it: NAME.log.1, NAME.log.2.gz,\n"
    "NAME.log-DATE, ...) are in the DIRECTORYs, by default the counters/ directory\n"
    "of the compiled data root. The hits of logs with the same name in several\n"
    "directories are merged.\n"
    "\n"
    "  --counter NAME   only counter NAME, with its hits and visitors per day\n"
    "  --since DATE     only hits on or after DATE (YYYY-MM-DD)\n"
    "  --until DATE     only hits on or before DATE (YYYY-MM-DD)\n"
    "  --today DATE     count \"today\" and the last 7 and 30 days back from DATE\n"
    "                   instead of the local date\n"
    "  --csv            the figures as CSV (RFC 4180)\n"
    "  --csv --hits     one CSV row per hit: counter, local time (ISO 8601, no\n"
    "                   zone), client, host, forwarded-for, referer\n"
    "  --html FILE      a page with a summary table and a chart of hits and visitors\n"
    "                   per day for each counter (Windows-1251, nothing loaded from\n"
    "                   elsewhere), put in place whole\n"
    "  --anonymize V4/V6\n"
    "                   read each address as its first V4 (IPv4) or V6 (IPv6) bits,\n"
    "                   e.g. 24/48, and no host names, as a counter built with that\n"
    "                   address prefix logs them; a value that is not an address is\n"
    "                   read as absent\n"
    "  --settings       print the compiled data root, home page, guards, people-only\n"
    "                   count and address prefix\n"
    "  --help           print this text\n"
    "\n"
    "Lines that are not hits (torn, blank, noise, another layout) are counted and\n"
    "reported in one line on standard error (at the end of the text report),\n"
    "never shown. Exit status: 0 done, 1 a directory, log or FILE could not be\n"
    "read or written, 2 a mistake on the command line.\n";

namespace {
// What an option starts with; alone, it ends the options.
constexpr std::string_view kOptionMark = "--";

// What an option's value must be: none, any text, a YYYY-MM-DD date or V4/V6 prefix lengths.
// ParseOptions checks the value by this kind before Apply sees it.
enum class Takes { kNothing, kText, kDate, kPrefix };

struct KnownOption {
  std::string_view name;
  Takes takes;
};

constexpr KnownOption kOptions[] = {
    {"--counter", Takes::kText}, {"--since", Takes::kDate},  {"--until", Takes::kDate},
    {"--today", Takes::kDate},   {"--csv", Takes::kNothing}, {"--hits", Takes::kNothing},
    {"--html", Takes::kText},    {"--anonymize", Takes::kPrefix},
    {"--settings", Takes::kNothing}, {"--help", Takes::kNothing},
};

// Stores one option. Each name in kOptions needs a branch here, or it would be accepted and then
// ignored. A repeated option overwrites the earlier value.
void Apply(std::string_view name, const std::string& value, const date& day,
           const AddressPrefix& prefix, Options* options) {
  if (name == "--counter") options->counter = value;
  if (name == "--since") options->since = day;
  if (name == "--until") options->until = day;
  if (name == "--today") options->today = day;
  if (name == "--csv") options->csv = true;
  if (name == "--hits") options->hits = true;
  if (name == "--html") options->html_file = value;
  if (name == "--anonymize") options->anonymize = prefix;
  if (name == "--settings") options->settings = true;
  if (name == "--help") options->help = true;
}

const KnownOption* Find(std::string_view name) {
  for (const KnownOption& known : kOptions)
    if (known.name == name) return &known;
  return nullptr;
}
}  // namespace

bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
  bool options_end = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Only a double dash marks an option: an empty argument, - or -x is taken as a directory.
    if (options_end || arg.substr(0, kOptionMark.size()) != kOptionMark) {
      options->directories.emplace_back(arg);
      continue;
    }
    if (arg == kOptionMark) {
      options_end = true;
      continue;
    }
    // The name ends at the first equals sign: --counter=news gives the name --counter and the
    // value news.
    std::size_t equals = arg.find('=');
    std::string_view name = arg.substr(0, equals);
    const KnownOption* known = Find(name);
    if (known == nullptr) {
      *error = "unknown option " + std::string(name);
      return false;
    }
    std::string value;
    // A flag given a value, such as --csv=yes, is an error rather than being ignored.
    if (known->takes == Takes::kNothing) {
      if (equals != std::string_view::npos) {
        *error = std::string(name) + " takes no value";
        return false;
      }
    } else if (equals != std::string_view::npos) {
      // An empty value after the equals sign, as in --html=, is taken as given for a text option.
      value = arg.substr(equals + 1);
    } else if (i + 1 < argc) {
      // The next argument is taken as the value whatever it looks like, so --counter --csv makes
      // the counter --csv.
      value = argv[++i];
    } else {
      *error = std::string(name) + " needs a value";
      return false;
    }
    // Zeroed defaults: Apply gets day and prefix for every option, but only the date and prefix
    // options read them.
    date day{};
    if (known->takes == Takes::kDate && !ParseIsoDate(value, &day)) {
      *error = std::string(name) + " needs a date as YYYY-MM-DD, not '" + value + "'";
      return false;
    }
    AddressPrefix prefix{};
    if (known->takes == Takes::kPrefix && !ParseAddressPrefix(value, &prefix)) {
      *error = std::string(name) + " needs prefix lengths as V4/V6, IPv4 0 to 32 and IPv6 0 to 128 "
               "(such as 24/48), not '" + value + "'";
      return false;
    }
    Apply(name, value, day, prefix, options);
  }
  if (options->hits && !options->csv) {
    *error = "--hits goes with --csv";
    return false;
  }
  if (options->csv && options->html_file) {
    *error = "--csv and --html cannot be given together";
    return false;
  }
  // Compared as day numbers. The same day for both is allowed and keeps one day.
  if (options->since && options->until && DayNumber(*options->since) > DayNumber(*options->until)) {
    *error = "--since is after --until";
    return false;
  }
  return true;
}
