// Writing one hit line by its layout (hit_line_format.h), byte by byte rather than
// through printf: the counter writes one for every hit, inside the web server too.
// Each value is copied on one line (a CR or LF inside it is written as a space), an
// absent one as kAbsent, the three addresses padded with spaces to kPadWidth bytes.
#ifndef KORVELIN_COUNTER_HIT_LINE_WRITER_H
#define KORVELIN_COUNTER_HIT_LINE_WRITER_H

#include <cstddef>
#include <cstring>

#include "counter/hit_line_format.h"

namespace hit_line {

// What one line says; a null value is absent. The stamp's numbers are never negative.
struct Hit {
  unsigned day, month, year, hour, minute, second;
  const char* client;
  const char* host;
  const char* forwarded;
  const char* referer;
};

// A hit's values with their lengths, measured once for the line's length and its bytes.
class HitLine {
 public:
  explicit HitLine(const Hit& hit)
      : hit_(hit),
        client_(Shown(hit.client)),
        host_(Shown(hit.host)),
        forwarded_(Shown(hit.forwarded)),
        referer_(Shown(hit.referer)) {}

  // The line's length, its line feed included.
  std::size_t Length() const {
    return korvelin::LiteralLength(kDateTag) + NumberLength(hit_.day, kOtherDigits) +
           NumberLength(hit_.month, kOtherDigits) + NumberLength(hit_.year, kYearDigits) +
           2 * korvelin::LiteralLength(kDateSeparator) + korvelin::LiteralLength(kTimeTag) +
           NumberLength(hit_.hour, kOtherDigits) + NumberLength(hit_.minute, kOtherDigits) +
           NumberLength(hit_.second, kOtherDigits) + 2 * korvelin::LiteralLength(kTimeSeparator) +
           korvelin::LiteralLength(kClientTag) + Padded(client_.length) +
           korvelin::LiteralLength(kHostTag) + Padded(host_.length) +
           korvelin::LiteralLength(kForwardedTag) + Padded(forwarded_.length) +
           korvelin::LiteralLength(kRefererTag) + referer_.length + 1;
  }

  // Writes the line's Length() bytes at out.
  void Write(char* out) const {
    out = Put(out, kDateTag);
    out = PutNumber(out, hit_.day, kOtherDigits);
    out = Put(out, kDateSeparator);
    out = PutNumber(out, hit_.month, kOtherDigits);
    out = Put(out, kDateSeparator);
    out = PutNumber(out, hit_.year, kYearDigits);
    out = Put(out, kTimeTag);
    out = PutNumber(out, hit_.hour, kOtherDigits);
    out = Put(out, kTimeSeparator);
    out = PutNumber(out, hit_.minute, kOtherDigits);
    out = Put(out, kTimeSeparator);
    out = PutNumber(out, hit_.second, kOtherDigits);
    out = PutPadded(Put(out, kClientTag), client_);
    out = PutPadded(Put(out, kHostTag), host_);
    out = PutPadded(Put(out, kForwardedTag), forwarded_);
    out = PutValue(Put(out, kRefererTag), referer_);
    *out = '\n';
  }

 private:
  struct Value {
    const char* text;
    std::size_t length;
  };

  static Value Shown(const char* value) {
    const char* text = value != nullptr ? value : kAbsent;
    return {text, strlen(text)};
  }
  static std::size_t Padded(std::size_t length) {
    return length > static_cast<std::size_t>(kPadWidth) ? length : kPadWidth;
  }
  // As %0*d writes a number: at least `digits` digits, more when it needs them.
  static std::size_t NumberLength(unsigned value, int digits) {
    std::size_t length = 1;
    for (; value >= 10; value /= 10) ++length;
    return length > static_cast<std::size_t>(digits) ? length : digits;
  }
  static char* PutNumber(char* out, unsigned value, int digits) {
    std::size_t length = NumberLength(value, digits);
    // The digits are written from the last one back, the zeros in front left over.
    for (std::size_t i = length; i-- > 0; value /= 10) out[i] = static_cast<char>('0' + value % 10);
    return out + length;
  }
  template <std::size_t N>
  static char* Put(char* out, const char (&literal)[N]) {
    memcpy(out, literal, N - 1);
    return out + N - 1;
  }
  static char* PutValue(char* out, Value value) {
    for (std::size_t i = 0; i < value.length; ++i) {
      char c = value.text[i];
      out[i] = c == '\r' || c == '\n' ? ' ' : c;
    }
    return out + value.length;
  }
  static char* PutPadded(char* out, Value value) {
    out = PutValue(out, value);
    std::size_t pad = Padded(value.length) - value.length;
    memset(out, ' ', pad);
    return out + pad;
  }

  Hit hit_;
  Value client_, host_, forwarded_, referer_;
};

}  // namespace hit_line

#endif
