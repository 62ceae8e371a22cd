// The address-prefix rule on any bytes and any lengths in range: the value is held in a
// block of exactly its size and the output in one of exactly the room given, so a read
// or write past either stops the run. A shortened address is one address again, kept
// unchanged by the same rule; a shortened list has its zero byte inside the room.
#include <cstdint>
#include <string>
#include <string_view>

#include "counter/address_prefix.h"
#include "fuzz/common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  AddressPrefix prefix{input.ConsumeIntegralInRange(0, kIpv4Bits),
                       input.ConsumeIntegralInRange(0, kIpv6Bits)};
  std::size_t room = input.ConsumeIntegralInRange<std::size_t>(0, kPrefixListSize);
  std::string bytes = input.ConsumeRemainingBytesAsString();
  fuzz::Block value(bytes.size());
  if (!bytes.empty()) memcpy(value.data(), bytes.data(), bytes.size());
  std::string_view text(value.data(), bytes.size());

  AddressPrefix parsed{};
  if (ParseAddressPrefix(text, &parsed))
    FUZZ_CHECK(parsed.ipv4_bits >= 0 && parsed.ipv4_bits <= kIpv4Bits && parsed.ipv6_bits >= 0 &&
               parsed.ipv6_bits <= kIpv6Bits);

  fuzz::Block address(kPrefixTextSize);
  std::size_t length = WriteAddressPrefix(text, prefix, address.data());
  if (length != 0) {
    FUZZ_CHECK(length < kPrefixTextSize && address.data()[length] == '\0');
    char again[kPrefixTextSize];
    std::string_view kept(address.data(), length);
    FUZZ_CHECK(WriteAddressPrefix(kept, prefix, again) == length && kept == again);
  }

  fuzz::Block list(room);
  length = WriteListPrefix(text, prefix, list.data(), room);
  if (length != 0) FUZZ_CHECK(length < room && list.data()[length] == '\0');
  return 0;
}
