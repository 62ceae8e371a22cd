/*
 * Replaces a hit's addresses with their prefixes held in this object's buffers. A zero-length
 * prefix marks a value that is not an address and becomes absent.
 */
#include "report/anonymize.h"

void HitAnonymizer::Apply(Hit* hit) {
  constexpr std::string_view absent = hit_line::kAbsent;
  std::size_t client = WriteAddressPrefix(hit->client, prefix_, client_);
  std::size_t forwarded = WriteListPrefix(hit->forwarded, prefix_, forwarded_, sizeof forwarded_);
  hit->client = client != 0 ? std::string_view(client_, client) : absent;
  hit->host = absent;
  hit->forwarded = forwarded != 0 ? std::string_view(forwarded_, forwarded) : absent;
}
