// The layout of a hit line, stated once: the counter writes its lines by it and
// counter-report reads them by it.
//
//   Date: DD.MM.YYYY Time: HH:MM:SS A:<client> H:<host> IP:<forwarded> FROM:<referer>
//
// The client, host and forwarded-for values are padded with spaces to kPadWidth bytes at
// least; the referer runs to the end of the line. An absent value is written as kAbsent.
#ifndef KORVELIN_COUNTER_HIT_LINE_FORMAT_H
#define KORVELIN_COUNTER_HIT_LINE_FORMAT_H

#include <cstddef>

#include "korvelin/base/strings.h"

namespace hit_line {

// The tags in front of the stamp's date and time and of each value.
inline constexpr char kDateTag[] = "Date: ";
inline constexpr char kTimeTag[] = " Time: ";
inline constexpr char kClientTag[] = " A:";      // REMOTE_ADDR
inline constexpr char kHostTag[] = " H:";        // REMOTE_HOST
inline constexpr char kForwardedTag[] = " IP:";  // HTTP_X_FORWARDED_FOR
inline constexpr char kRefererTag[] = " FROM:";  // HTTP_REFERER

// The stamp's numbers, zero-padded to their digits: DD.MM.YYYY and HH:MM:SS.
inline constexpr char kDateSeparator[] = ".";
inline constexpr char kTimeSeparator[] = ":";
inline constexpr int kYearDigits = 4;
inline constexpr int kOtherDigits = 2;  // day, month, hour, minute, second

inline constexpr int kPadWidth = 15;
// The text the platform's formatter gives a null string, as the logs have always held it.
inline constexpr char kAbsent[] = "(null)";

// Where the stamp's parts lie, counted from the start of the line.
inline constexpr std::size_t kDateStep = kOtherDigits + korvelin::LiteralLength(kDateSeparator);
inline constexpr std::size_t kTimeStep = kOtherDigits + korvelin::LiteralLength(kTimeSeparator);
inline constexpr std::size_t kDayAt = korvelin::LiteralLength(kDateTag);
inline constexpr std::size_t kMonthAt = kDayAt + kDateStep;
inline constexpr std::size_t kYearAt = kMonthAt + kDateStep;
inline constexpr std::size_t kTimeTagAt = kYearAt + kYearDigits;
inline constexpr std::size_t kDateLength = kTimeTagAt - kDayAt;  // "DD.MM.YYYY"
inline constexpr std::size_t kHourAt = kTimeTagAt + korvelin::LiteralLength(kTimeTag);
inline constexpr std::size_t kMinuteAt = kHourAt + kTimeStep;
inline constexpr std::size_t kSecondAt = kMinuteAt + kTimeStep;
inline constexpr std::size_t kClientTagAt = kSecondAt + kOtherDigits;
inline constexpr std::size_t kClientAt = kClientTagAt + korvelin::LiteralLength(kClientTag);

}  // namespace hit_line

#endif
