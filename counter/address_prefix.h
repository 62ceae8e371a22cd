// The prefix of a visitor's address: what the hit logs keep when full addresses may not be
// stored. An IPv4 address keeps its first ipv4_bits bits and an IPv6 address its first
// ipv6_bits, the rest zeroed (203.0.113.7 with 24 is 203.0.113.0), written in its usual
// text form (inet_ntop's: IPv6 compressed and in lower case). An IPv4-mapped IPv6 address
// (::ffff:203.0.113.7) takes the IPv4 rule on its IPv4 part, and an IPv6 zone (%eth0) is
// dropped. A value that is not an address is not shortened but dropped whole.
// libc only, and nothing is allocated: the counter applies it to every hit.
#ifndef KORVELIN_COUNTER_ADDRESS_PREFIX_H
#define KORVELIN_COUNTER_ADDRESS_PREFIX_H

#include <arpa/inet.h>

#include <cstddef>
#include <string_view>

inline constexpr int kIpv4Bits = 32;
inline constexpr int kIpv6Bits = 128;

// How many leading bits of an address are kept.
struct AddressPrefix {
  int ipv4_bits;  // 0..kIpv4Bits
  int ipv6_bits;  // 0..kIpv6Bits
};

namespace address_prefix_internal {
// Decimal digits, nothing else, at most max.
constexpr bool ParseBits(std::string_view digits, int max, int* bits) {
  if (digits.empty()) return false;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    if (value > max) return false;
  }
  *bits = value;
  return true;
}
}  // namespace address_prefix_internal

// Reads the setting's text "V4/V6", the IPv4 and the IPv6 prefix lengths (e.g. "24/48").
// Both are required: a single number would leave one family's rule to a guess. False,
// with *prefix untouched, for anything else (a sign, a space, a length out of range).
// A constant expression, so a compiled-in setting is checked by the compiler too.
constexpr bool ParseAddressPrefix(std::string_view text, AddressPrefix* prefix) {
  std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return false;
  AddressPrefix parsed{};
  if (!address_prefix_internal::ParseBits(text.substr(0, slash), kIpv4Bits, &parsed.ipv4_bits) ||
      !address_prefix_internal::ParseBits(text.substr(slash + 1), kIpv6Bits, &parsed.ipv6_bits))
    return false;
  *prefix = parsed;
  return true;
}

// Room for the longest prefix text WriteAddressPrefix writes, its zero byte included.
inline constexpr std::size_t kPrefixTextSize = INET6_ADDRSTRLEN;

// Writes the prefix of address into out (kPrefixTextSize bytes), zero-terminated, and
// returns its length; returns 0, out unspecified, when address is not one (empty,
// "unknown", a host name, an address with a port or in brackets, or longer than any
// address text).
std::size_t WriteAddressPrefix(std::string_view address, AddressPrefix prefix, char* out);

// How many addresses of the longest text, separated by ", ", a shortened list is sure to
// hold; a list whose shortened form is longer is dropped.
inline constexpr std::size_t kPrefixListAddresses = 20;
inline constexpr std::size_t kPrefixListSize =
    kPrefixListAddresses * (kPrefixTextSize - 1 + std::string_view(", ").size()) + 1;

// Writes a forwarded-for list (addresses separated by commas, with spaces or tabs around
// them) into out (size bytes), zero-terminated, each address shortened to its prefix and
// the separators kept as they were; returns its length. Returns 0, out unspecified, when
// the list is empty, any element is not an address (a list is never half shortened), or
// the result does not fit.
std::size_t WriteListPrefix(std::string_view list, AddressPrefix prefix, char* out,
                            std::size_t size);

#endif
