#include "counter/kept_values.h"

#include <string_view>

namespace {
#ifdef KORVELIN_ADDRESS_PREFIX
constexpr bool kPrefixesOnly = true;
constexpr std::string_view kPrefixSetting = KORVELIN_ADDRESS_PREFIX;
#else
constexpr bool kPrefixesOnly = false;
constexpr std::string_view kPrefixSetting = "32/128";  // whole addresses; never applied
#endif

// The setting's lengths; configure has refused a bad setting already, the compiler does
// it again for a build that passes the definition by hand.
constexpr AddressPrefix PrefixOf(std::string_view setting) {
  AddressPrefix prefix{-1, -1};
  ParseAddressPrefix(setting, &prefix);
  return prefix;
}
constexpr AddressPrefix kPrefix = PrefixOf(kPrefixSetting);
static_assert(kPrefix.ipv4_bits >= 0, "KORVELIN_ADDRESS_PREFIX must be V4/V6, e.g. 24/48");
}  // namespace

KeptValues::KeptValues(const CounterRequest& request) : request_(request) {
  if constexpr (kPrefixesOnly) {
    const char* client = request.remote_addr;
    const char* forwarded = request.forwarded_for;
    request_.remote_addr =
        client != nullptr && WriteAddressPrefix(client, kPrefix, client_) != 0 ? client_ : nullptr;
    request_.remote_host = nullptr;
    request_.forwarded_for =
        forwarded != nullptr && WriteListPrefix(forwarded, kPrefix, forwarded_, sizeof forwarded_) != 0
            ? forwarded_
            : nullptr;
  }
}
