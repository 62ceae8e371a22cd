#include "counter/address_prefix.h"

#include <net/if.h>
#include <sys/socket.h>

#include <cstring>

namespace {
constexpr char kZoneMark = '%';
constexpr char kListSeparator = ',';
// The longest address text inet_pton reads (an IPv6 address ending in dotted IPv4).
constexpr std::size_t kAddressTextMax = INET6_ADDRSTRLEN - 1;
constexpr std::size_t kZoneMax = IF_NAMESIZE - 1;  // an interface name
constexpr std::size_t kIpv4Size = sizeof(in_addr);
constexpr std::size_t kIpv6Size = sizeof(in6_addr);
// ::ffff:a.b.c.d: ten zero bytes, two 0xff bytes, then the IPv4 address.
constexpr unsigned char kMappedHead[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
static_assert(sizeof kMappedHead + kIpv4Size == kIpv6Size);

// Zeroes every bit of the size bytes after the first bits.
void KeepBits(unsigned char* bytes, std::size_t size, int bits) {
  for (std::size_t i = 0; i < size; ++i, bits -= 8) {
    if (bits >= 8) continue;
    bytes[i] = bits <= 0 ? 0 : static_cast<unsigned char>(bytes[i] & (0xff << (8 - bits)));
  }
}

bool Blank(char c) { return c == ' ' || c == '\t'; }

// The address without its IPv6 zone; *zoned tells that it had one. Empty when the zone is
// empty or longer than an interface name.
std::string_view WithoutZone(std::string_view address, bool* zoned) {
  std::size_t mark = address.find(kZoneMark);
  *zoned = mark != std::string_view::npos;
  if (!*zoned) return address;
  std::size_t zone = address.size() - mark - 1;
  return zone == 0 || zone > kZoneMax ? std::string_view() : address.substr(0, mark);
}
}  // namespace

std::size_t WriteAddressPrefix(std::string_view address, AddressPrefix prefix, char* out) {
  bool zoned = false;
  std::string_view bare = WithoutZone(address, &zoned);
  // inet_pton reads up to a zero byte, which must not end the value early.
  if (bare.empty() || bare.size() > kAddressTextMax || bare.find('\0') != std::string_view::npos)
    return 0;
  char text[kAddressTextMax + 1];
  memcpy(text, bare.data(), bare.size());
  text[bare.size()] = '\0';

  unsigned char bytes[kIpv6Size];
  int family = AF_INET6;
  if (!zoned && inet_pton(AF_INET, text, bytes) == 1) {
    family = AF_INET;
    KeepBits(bytes, kIpv4Size, prefix.ipv4_bits);
  } else if (inet_pton(AF_INET6, text, bytes) != 1) {
    return 0;
  } else if (memcmp(bytes, kMappedHead, sizeof kMappedHead) == 0) {
    KeepBits(bytes + sizeof kMappedHead, kIpv4Size, prefix.ipv4_bits);
  } else {
    KeepBits(bytes, kIpv6Size, prefix.ipv6_bits);
  }
  if (inet_ntop(family, bytes, out, kPrefixTextSize) == nullptr) return 0;
  return strlen(out);
}

std::size_t WriteListPrefix(std::string_view list, AddressPrefix prefix, char* out,
                            std::size_t size) {
  std::size_t at = 0;     // in list
  std::size_t length = 0;  // of out
  // Copies the list's bytes [at, end) to out; false when they do not fit.
  auto copy = [&](std::size_t end) {
    if (end - at >= size - length) return false;
    memcpy(out + length, list.data() + at, end - at);
    length += end - at;
    at = end;
    return true;
  };
  auto skip_blanks = [&] {
    std::size_t end = at;
    while (end < list.size() && Blank(list[end])) ++end;
    return copy(end);
  };
  if (size == 0) return 0;
  for (;;) {
    if (!skip_blanks()) return 0;
    std::size_t end = at;
    while (end < list.size() && list[end] != kListSeparator && !Blank(list[end])) ++end;
    char shortened[kPrefixTextSize];
    std::size_t written = WriteAddressPrefix(list.substr(at, end - at), prefix, shortened);
    if (written == 0 || written >= size - length) return 0;
    memcpy(out + length, shortened, written);
    length += written;
    at = end;
    if (!skip_blanks()) return 0;
    if (at == list.size()) break;
    // Two addresses with only blanks between them are not a list.
    if (list[at] != kListSeparator || !copy(at + 1)) return 0;
  }
  out[length] = '\0';
  return length;
}
