// The HTML escapes of form values: what a byte of a value becomes so that the value
// can go into a page as element text or a double-quoted attribute.
#ifndef KORVELIN_FORM_HTML_ENTITIES_H
#define KORVELIN_FORM_HTML_ENTITIES_H

#include <cstddef>

namespace korvelin {

struct HtmlEntity {
  char raw;
  const char* text;    // the entity that stands for raw, starting with '&'
  std::size_t length;  // of text

  template <std::size_t N>
  constexpr HtmlEntity(char stands_for, const char (&entity)[N])
      : raw(stands_for), text(entity), length(N - 1) {}
};

// The apostrophe is not among them: values are placed between double quotes.
inline constexpr HtmlEntity kHtmlEntities[] = {
    {'&', "&amp;"},
    {'"', "&quot;"},
    {'<', "&lt;"},
    {'>', "&gt;"},
};

constexpr std::size_t LongestHtmlEntity() {
  std::size_t longest = 0;
  for (const HtmlEntity& entity : kHtmlEntities) {
    if (entity.length > longest) longest = entity.length;
  }
  return longest;
}
inline constexpr std::size_t kLongestHtmlEntity = LongestHtmlEntity();

// The entity that stands for c, or null when c stands for itself.
constexpr const HtmlEntity* HtmlEntityOf(char c) {
  for (const HtmlEntity& entity : kHtmlEntities) {
    if (entity.raw == c) return &entity;
  }
  return nullptr;
}

}  // namespace korvelin

#endif
