// The address-prefix rule the counter and counter-report share: one address, a
// forwarded-for list, and the setting's text.
#include <net/if.h>

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "counter/address_prefix.h"

namespace {

// Stands for the zero length both writers return for a value they refuse, so a refusal reads as
// text in the comparisons and their messages.
constexpr char kNotAnAddress[] = "<absent>";

std::string Prefix(const std::string& address, AddressPrefix prefix) {
  char out[kPrefixTextSize];
  std::size_t length = WriteAddressPrefix(address, prefix, out);
  return length == 0 ? kNotAnAddress : std::string(out, length);
}

std::string ListPrefix(const std::string& list, AddressPrefix prefix) {
  char out[kPrefixListSize];
  std::size_t length = WriteListPrefix(list, prefix, out, sizeof out);
  return length == 0 ? kNotAnAddress : std::string(out, length);
}

TEST(AddressPrefix, KeepsTheLeadingBitsOfEachFamily) {
  const struct {
    const char* address;
    AddressPrefix prefix;
    const char* kept;
  } cases[] = {
      {"203.0.113.7", {24, 48}, "203.0.113.0"},
      {"203.0.113.7", {16, 48}, "203.0.0.0"},
      {"203.0.113.7", {8, 48}, "203.0.0.0"},
      {"203.0.113.7", {32, 0}, "203.0.113.7"},
      {"203.0.113.7", {0, 128}, "0.0.0.0"},
      {"203.0.113.255", {20, 48}, "203.0.112.0"},  // a length inside a byte
      {"2001:db8:85a3:8d3:1319:8a2e:370:7348", {24, 64}, "2001:db8:85a3:8d3::"},
      {"2001:db8:85a3:8d3:1319:8a2e:370:7348", {24, 48}, "2001:db8:85a3::"},
      {"2001:db8:85a3:8d3:1319:8a2e:370:7348", {24, 32}, "2001:db8::"},
      {"2001:DB8:85A3:08D3:1319:8A2E:0370:7348", {24, 128}, "2001:db8:85a3:8d3:1319:8a2e:370:7348"},
      {"2001:db8::ff00:42:8329", {24, 48}, "2001:db8::"},
      {"2001:db8:1:2::7", {24, 56}, "2001:db8:1::"},
      {"::1", {24, 48}, "::"},
      {"::ffff:203.0.113.7", {24, 48}, "::ffff:203.0.113.0"},  // the IPv4 rule
      {"::ffff:203.0.113.7", {32, 0}, "::ffff:203.0.113.7"},
      {"fe80::1:2:3:4%eth0", {24, 16}, "fe80::"},
      {"fe80::1%2", {24, 128}, "fe80::1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Prefix(c.address, c.prefix), c.kept)
        << c.address << " " << c.prefix.ipv4_bits << "/" << c.prefix.ipv6_bits;
}

TEST(AddressPrefix, AValueThatIsNoAddressIsDroppedWhole) {
  // IF_NAMESIZE counts the terminating zero, so a zone of that many letters is one longer than any
  // interface name.
  const std::string overlong_zone = "fe80::1%" + std::string(IF_NAMESIZE, 'e');
  const std::string overlong = "0000:0000:0000:0000:0000:0000:0000:0000:0000";
  // Ten bytes with a zero inside: the value is refused rather than read up to the zero as
  // 10.0.0.1.
  const std::string inner_zero = std::string("10.0.0.1\0x", 10);
  for (const std::string& value :
       {std::string(), std::string("unknown"), std::string("host.example"),
        std::string("203.0.113.7:8080"), std::string("[2001:db8::1]"), std::string("203.0.113"),
        std::string("010.0.0.1"), std::string("256.0.0.1"), std::string(" 203.0.113.7"),
        std::string("203.0.113.7%eth0"), std::string("fe80::1%"), overlong_zone, overlong,
        std::string(1000, '1'), inner_zero, std::string("2001:db8::1::2")}) {
    // Ports, brackets, leading zeros, leading spaces, zones on IPv4 and host names are all refused
    // outright, not shortened in part.
    EXPECT_EQ(Prefix(value, {24, 48}), kNotAnAddress) << value;
  }
}

// Spaces and tabs around the commas come back as they were. One invalid address, a missing or
// extra comma, a space in place of a comma, or an empty list drops the whole list.
TEST(AddressPrefix, ShortensEachAddressOfAListAndKeepsItsSeparators) {
  const struct {
    const char* list;
    const char* kept;
  } cases[] = {
      {"203.0.113.7, 198.51.100.23", "203.0.113.0, 198.51.100.0"},
      {"203.0.113.7,198.51.100.23", "203.0.113.0,198.51.100.0"},
      {" 203.0.113.7 ,\t2001:db8:85a3::1 ", " 203.0.113.0 ,\t2001:db8:85a3:: "},
      {"198.51.100.23", "198.51.100.0"},
      {"203.0.113.7, unknown", kNotAnAddress},
      {"garbage, 203.0.113.7", kNotAnAddress},
      {"203.0.113.7 198.51.100.23", kNotAnAddress},
      {"203.0.113.7,", kNotAnAddress},
      {"203.0.113.7,,198.51.100.23", kNotAnAddress},
      {"", kNotAnAddress},
      {" ", kNotAnAddress},
  };
  for (const auto& c : cases) EXPECT_EQ(ListPrefix(c.list, {24, 48}), c.kept) << c.list;
}

// The room is exact: a list that fills it to the last byte is written, one byte more is
// dropped, and nothing is written past it.
TEST(AddressPrefix, AListThatDoesNotFitIsDropped) {
  // Grown to at least kPrefixListSize bytes, the list cannot fit a buffer of that size together
  // with its terminating zero, so it is refused.
  std::string list = "1.2.3.4";
  while (list.size() < kPrefixListSize) list += ", 1.2.3.4";
  EXPECT_EQ(ListPrefix(list, {24, 48}), kNotAnAddress);

  constexpr std::string_view kPair = "1.2.3.4, 1.2.3.4";  // shortened to the same length
  // Two bytes more than the 16-byte pair: room for the written bytes and their terminating zero,
  // plus one guard byte set to 'x'.
  char out[kPair.size() + 2];
  out[kPair.size() + 1] = 'x';
  EXPECT_EQ(WriteListPrefix(kPair, {24, 48}, out, kPair.size() + 1), kPair.size());
  EXPECT_EQ(std::string(out), "1.2.3.0, 1.2.3.0");
  EXPECT_EQ(out[kPair.size() + 1], 'x');
  // Room for the 16 bytes but not the zero after them is refused, as is no room at all.
  EXPECT_EQ(WriteListPrefix(kPair, {24, 48}, out, kPair.size()), 0u);
  EXPECT_EQ(WriteListPrefix(kPair, {24, 48}, out, 0), 0u);
}

// Only two decimal numbers joined by one slash, within 0-32 and 0-128, are accepted. Leading zeros
// pass; signs, spaces, a decimal point or an eleven-digit number are refused.
TEST(AddressPrefix, TheSettingNamesBothLengths) {
  const struct {
    const char* text;
    bool accepted;
    AddressPrefix prefix;
  } cases[] = {
      {"24/48", true, {24, 48}},   {"0/0", true, {0, 0}},       {"32/128", true, {32, 128}},
      {"024/048", true, {24, 48}}, {"33/48", false, {}},        {"24/129", false, {}},
      {"24", false, {}},           {"24/", false, {}},          {"/48", false, {}},
      {"24/48/64", false, {}},     {"-1/48", false, {}},        {"+24/48", false, {}},
      {" 24/48", false, {}},       {"24 /48", false, {}},       {"24/48 ", false, {}},
      {"", false, {}},             {"24.0/48", false, {}},      {"99999999999/48", false, {}},
  };
  for (const auto& c : cases) {
    // Starting at -1/-1 shows whether a refused text left the result untouched; the IPv4 field is
    // the one checked for it.
    AddressPrefix parsed{-1, -1};
    EXPECT_EQ(ParseAddressPrefix(c.text, &parsed), c.accepted) << c.text;
    if (c.accepted) {
      EXPECT_EQ(parsed.ipv4_bits, c.prefix.ipv4_bits) << c.text;
      EXPECT_EQ(parsed.ipv6_bits, c.prefix.ipv6_bits) << c.text;
    } else {
      EXPECT_EQ(parsed.ipv4_bits, -1) << c.text;
    }
  }
}

}  // namespace
