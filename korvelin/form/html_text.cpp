/*
 * Copies a form value as page text: bytes below 0x20 are dropped, the no-break space becomes a
 * plain one, and the four HTML-special bytes become their entities, until the output room ends.
 */
#include "korvelin/form/html_text.h"

#include <cstring>

#include "korvelin/form/html_entities.h"
#include "korvelin/form/internal/value_bytes.h"

namespace {
using korvelin::HtmlEntity;
using korvelin::HtmlEntityOf;
using korvelin::internal::kFirstValueByte;
using korvelin::internal::kNoBreakSpace;
}  // namespace

int HtmlSafeText(const char* source, int length, char* output, int capacity) {
  if (capacity < 1) return 0;  // not even a terminator fits
  // One byte is kept for the terminator.
  int room = capacity - 1;
  int written = 0;
  int taken = 0;
  for (; taken < length; ++taken) {
    unsigned char c = static_cast<unsigned char>(source[taken]);
    if (c < kFirstValueByte) continue;
    if (c == kNoBreakSpace) c = ' ';
    const HtmlEntity* entity = HtmlEntityOf(static_cast<char>(c));
    int size = entity != nullptr ? static_cast<int>(entity->length) : 1;
    // A unit is written whole or not at all: with 3 bytes of room left, "&amp;" (5) stops the
    // copy.
    if (size > room - written) break;
    if (entity != nullptr) {
      std::memcpy(output + written, entity->text, entity->length);
    } else {
      output[written] = static_cast<char>(c);
    }
    written += size;
  }
  output[written] = '\0';
  // Counts the source bytes consumed, dropped ones included, so a caller can go on from there.
  return taken;
}
