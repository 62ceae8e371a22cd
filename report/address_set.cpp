#include "report/address_set.h"

#include <algorithm>

namespace {
// The size of the first table. It is a power of two, so size - 1 works as the probe mask.
constexpr std::size_t kFirstSize = 64;

// Fibonacci hashing: the top bits of the product spread consecutive addresses.
std::size_t Slot(uint32_t number, std::size_t mask) {
  return static_cast<std::size_t>((uint64_t{number} * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
}
}  // namespace

bool ParseIpv4(std::string_view text, uint32_t* number) {
  uint32_t value = 0;
  std::size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (at >= text.size() || text[at] != '.') return false;
      ++at;
    }
    std::size_t start = at;
    unsigned byte = 0;
    // At most four digits are read, so a long run cannot overflow byte. The check below rejects
    // the fourth digit, as well as "256" and "01".
    while (at < text.size() && at - start < 4 && text[at] >= '0' && text[at] <= '9')
      byte = byte * 10 + static_cast<unsigned>(text[at++] - '0');
    std::size_t digits = at - start;
    if (digits == 0 || digits > 3 || byte > 255 || (digits > 1 && text[start] == '0')) return false;
    value = value << 8 | byte;
  }
  if (at != text.size()) return false;
  *number = value;
  return true;
}

bool AddressSet::Insert(std::string_view address) {
  uint32_t number;
  if (!ParseIpv4(address, &number)) {
    if (texts_.find(address) != texts_.end()) return false;
    texts_.emplace(address);
    return true;
  }
  if (number != 0) return InsertNumber(number);
  bool added = !has_zero_;
  has_zero_ = true;
  return added;
}

void AddressSet::Clear() {
  if (numbers_ > 0) std::fill(slots_.begin(), slots_.end(), 0);
  numbers_ = 0;
  has_zero_ = false;
  texts_.clear();
}

bool AddressSet::InsertNumber(uint32_t number) {
  // An empty table goes to 64 slots on its first insert. The 33rd number in 64 slots gives (32 +
  // 1) * 2 = 66 > 64, so the table grows to 128 first.
  if ((numbers_ + 1) * 2 > slots_.size()) Grow();
  std::size_t mask = slots_.size() - 1;
  // The table is never more than half full, so the probe always reaches a free slot.
  for (std::size_t slot = Slot(number, mask);; slot = (slot + 1) & mask) {
    if (slots_[slot] == number) return false;
    if (slots_[slot] == 0) {
      slots_[slot] = number;
      ++numbers_;
      return true;
    }
  }
}

void AddressSet::Grow() {
  std::vector<uint32_t> old = std::move(slots_);
  slots_.assign(old.empty() ? kFirstSize : old.size() * 2, 0);
  // The reinserts below count again from zero and never trigger Grow, because the doubled table
  // stays at most a quarter full.
  numbers_ = 0;
  for (uint32_t number : old)
    if (number != 0) InsertNumber(number);
}
