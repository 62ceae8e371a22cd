/*
 * Checks the profile field validators and the zodiac lookup against boundary tables. Each
 * validator case pairs an input with an expected 0 or 1. Each Zodiak case pairs a month and day
 * with the expected sign name. Sign names are converted to Windows-1251 at compile time from UTF-8
 * literals, so they compare byte for byte with what Zodiak returns.
 */
#include "korvelin/profile/validators.h"

#include <gtest/gtest.h>

#include <string>

#include "korvelin/base/cp1251.h"

namespace {

// Shared by the single-text validators: an input and its expected 0 or 1.
struct TextCase {
  const char* text;
  int expected;
};

// Per this table, a five-byte text holding '@' passes even without a dot, while "a@bc" fails at
// four bytes.
TEST(Validators, CanEmail) {
  const TextCase cases[] = {
      {"a@b.c", 1}, {"@abcd", 1}, {"@@@@@", 1}, {"a@bc", 0}, {"abcdef", 0}, {"", 0},
  };
  for (const TextCase& c : cases) EXPECT_EQ(CanEmail(c.text), c.expected) << c.text;
}

// Only ASCII digits are counted, wherever they stand among other bytes. Five pass and four fail.
TEST(Validators, CanTel) {
  const TextCase cases[] = {
      {"+7 (12) 345", 1},  // 6 digits among other bytes
      {"12-34", 0},        // 4 digits
      {"12345", 1},
      {"1 2 3 4 5", 1},
      {"\xB9\xB9\xB9\xB9\xB9", 0},  // bytes from 0x80 up are never digits
      {"", 0},
  };
  for (const TextCase& c : cases) EXPECT_EQ(CanTel(c.text), c.expected) << c.text;
}

// Per this table, a valid value is 5 to 10 bytes, all of them digits; one letter or space fails
// it.
TEST(Validators, CanIcq) {
  const TextCase cases[] = {
      {"12345", 1}, {"1234567890", 1}, {"1234", 0}, {"12345678901", 0},
      {"12345a", 0}, {"a12345", 0}, {"123 45", 0}, {"", 0},
  };
  for (const TextCase& c : cases) EXPECT_EQ(CanIcq(c.text), c.expected) << c.text;
}

TEST(Validators, CanHomepage) {
  const TextCase cases[] = {{"http://a", 1}, {"        ", 1}, {"http://", 0}, {"", 0}};
  for (const TextCase& c : cases) EXPECT_EQ(CanHomepage(c.text), c.expected) << c.text;
}

// The day must fit its month, with February 29 only in leap years such as 1932 and 2000. Years
// from 1930 to 2010 pass, and 1929 and 2011 fail.
TEST(Validators, CanBirth) {
  struct Case {
    int day, month, year, expected;
  };
  const Case cases[] = {
      {29, 2, 2000, 1}, {29, 2, 1999, 0}, {28, 2, 1999, 1}, {30, 2, 2000, 0},
      {31, 4, 1980, 0}, {30, 4, 1980, 1}, {31, 6, 1980, 0}, {31, 9, 1980, 0},
      {31, 11, 1980, 0}, {31, 7, 1980, 1}, {31, 12, 2010, 1}, {1, 1, 1930, 1},
      {1, 1, 1929, 0}, {1, 1, 2011, 0}, {0, 5, 1980, 0}, {32, 5, 1980, 0},
      {1, 0, 1980, 0}, {1, 13, 1980, 0}, {29, 2, 1932, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CanBirth(c.day, c.month, c.year), c.expected)
        << c.day << "." << c.month << "." << c.year;
  }
}

// Compile-time Windows-1251 names; c_str() below points into these static objects, so the pointers
// stay valid for the whole test.
constexpr auto kAquarius = Cp1251(u8"водолей");
constexpr auto kPisces = Cp1251(u8"рыбы");
constexpr auto kAries = Cp1251(u8"овен");
constexpr auto kTaurus = Cp1251(u8"телец");
constexpr auto kGemini = Cp1251(u8"близнецы");
constexpr auto kCancer = Cp1251(u8"рак");
constexpr auto kLeo = Cp1251(u8"лев");
constexpr auto kVirgo = Cp1251(u8"дева");
constexpr auto kLibra = Cp1251(u8"весы");
constexpr auto kScorpio = Cp1251(u8"скорпион");
constexpr auto kSagittarius = Cp1251(u8"стрелец");
constexpr auto kCapricorn = Cp1251(u8"козерог");

// Each pair is the last day of one sign and the first day of the next. For example, January 20 is
// Capricorn and January 21 is Aquarius.
TEST(Zodiak, EveryBoundaryDayAndTheDayAfter) {
  struct Case {
    int month, day;
    const char* sign;
  };
  const Case cases[] = {
      {1, 20, kCapricorn.c_str()},   {1, 21, kAquarius.c_str()},
      {2, 19, kAquarius.c_str()},    {2, 20, kPisces.c_str()},
      {3, 20, kPisces.c_str()},      {3, 21, kAries.c_str()},
      {4, 20, kAries.c_str()},       {4, 21, kTaurus.c_str()},
      {5, 21, kTaurus.c_str()},      {5, 22, kGemini.c_str()},
      {6, 21, kGemini.c_str()},      {6, 22, kCancer.c_str()},
      {7, 23, kCancer.c_str()},      {7, 24, kLeo.c_str()},
      {8, 23, kLeo.c_str()},         {8, 24, kVirgo.c_str()},
      {9, 23, kVirgo.c_str()},       {9, 24, kLibra.c_str()},
      {10, 23, kLibra.c_str()},      {10, 24, kScorpio.c_str()},
      {11, 22, kScorpio.c_str()},    {11, 23, kSagittarius.c_str()},
      {12, 21, kSagittarius.c_str()}, {12, 22, kCapricorn.c_str()},
      // The day is not checked against the month.
      {2, 31, kPisces.c_str()},      {3, 0, kPisces.c_str()},
      {12, -5, kSagittarius.c_str()},
      {13, 1, ""},                   {0, 15, ""},
      {-1, 15, ""},
  };
  // Wrapping the result in std::string requires a non-null pointer. The table expects an empty
  // name for months outside 1 to 12.
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(Zodiak(c.month, c.day)), c.sign) << c.month << "/" << c.day;
  }
}

// Checks raw bytes written out by hand, so the result does not depend on the Cp1251 conversion
// that built the table above.
TEST(Zodiak, NamesAreWindows1251) {
  // "овен": о в е н in Windows-1251.
  EXPECT_EQ(std::string(Zodiak(4, 1)), "\xEE\xE2\xE5\xED");
}

}  // namespace
