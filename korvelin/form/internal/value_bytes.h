// The bytes of a form value that HtmlSafeText drops or replaces (internal).
#ifndef KORVELIN_FORM_INTERNAL_VALUE_BYTES_H
#define KORVELIN_FORM_INTERNAL_VALUE_BYTES_H

namespace korvelin::internal {

// Bytes below 0x20 (line breaks and tabs among them) never reach a value: a value
// is one line of a record buffer. The no-break space becomes a plain one.
inline constexpr unsigned char kFirstValueByte = 0x20;
inline constexpr unsigned char kNoBreakSpace = 0xA0;

}  // namespace korvelin::internal

#endif
