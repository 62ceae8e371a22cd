/*
 * Lists the build's settings as text, one per line, with each name padded so that all values start
 * in one column. A setting whose build macro is undefined or empty reads "off". KORVELIN_HOME_URL
 * alone must be defined, or the build stops.
 */
#include "report/settings.h"

#include <algorithm>
#include <string_view>

#include "korvelin/support/data_root.h"

#ifndef KORVELIN_HOME_URL
#error "KORVELIN_HOME_URL must be defined by the build"
#endif

namespace {
// The guards of counter.cgi and its people-only count, when the build sets them.
#ifdef KORVELIN_REDIRECT_HOSTS
constexpr const char* kRedirectHosts = KORVELIN_REDIRECT_HOSTS;
#else
constexpr const char* kRedirectHosts = nullptr;
#endif
#ifdef KORVELIN_KNOWN_COUNTERS
constexpr const char* kKnownCounters = KORVELIN_KNOWN_COUNTERS;
#else
constexpr const char* kKnownCounters = nullptr;
#endif
#ifdef KORVELIN_COUNT_PEOPLE_ONLY
constexpr const char* kPeopleOnly = KORVELIN_COUNT_PEOPLE_ONLY;
#else
constexpr const char* kPeopleOnly = nullptr;
#endif
// What the counter keeps of addresses.
#ifdef KORVELIN_ADDRESS_PREFIX
constexpr const char* kAddressPrefix = KORVELIN_ADDRESS_PREFIX;
#else
constexpr const char* kAddressPrefix = nullptr;
#endif

// Values start in one column: a gap after the longest name.
constexpr std::size_t kNameGap = 4;

struct Setting {
  std::string_view name;
  const char* value;  // null or empty: off
};
}  // namespace

std::string DefaultCountersDirectory() { return std::string(korvelin::DataRoot()) + "counters/"; }

std::string SettingsText() {
  // Kept in a named string so that the pointer from c_str stays valid while the table below is
  // read.
  std::string counters = DefaultCountersDirectory();
  const Setting settings[] = {
      {"data root", korvelin::DataRoot()}, {"hit logs", counters.c_str()},
      {"home page", KORVELIN_HOME_URL},    {"redirect hosts", kRedirectHosts},
      {"known counters", kKnownCounters}, {"people only", kPeopleOnly},
      {"address prefix", kAddressPrefix},
  };
  std::size_t column = 0;
  // Every name gets at least four spaces after it. The longest names, such as "redirect hosts",
  // have 14 letters, so values start at column 18.
  for (const Setting& setting : settings) column = std::max(column, setting.name.size() + kNameGap);
  std::string text;
  for (const Setting& setting : settings) {
    std::string line(setting.name);
    line.resize(column, ' ');
    // A null pointer means the macro was not defined; an empty text counts as off too.
    bool on = setting.value != nullptr && *setting.value != '\0';
    text += line + (on ? setting.value : "off") + "\n";
  }
  return text;
}
