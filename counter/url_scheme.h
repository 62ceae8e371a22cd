// The scheme an address begins with: what tells an absolute target from a path on the
// site to the counter, and a web address among the referers to the report.
#ifndef KORVELIN_COUNTER_URL_SCHEME_H
#define KORVELIN_COUNTER_URL_SCHEME_H

#include <cstddef>
#include <string_view>

// The length of the scheme text begins with, without its colon ("https" of
// "https://a.example/", "mailto" of "mailto:x@a.example"): a letter, then letters,
// digits, '+', '-' or '.', then ':'. 0 when text begins with none.
inline std::size_t UrlSchemeLength(std::string_view text) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  auto scheme_byte = [&letter](char c) {
    return letter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  };
  if (text.empty() || !letter(text[0])) return 0;
  std::size_t length = 1;
  while (length < text.size() && scheme_byte(text[length])) ++length;
  return length < text.size() && text[length] == ':' ? length : 0;
}

#endif
