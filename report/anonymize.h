// counter-report --anonymize: hits read from logs written with full addresses, as a counter
// built with that address prefix would have logged them.
#ifndef KORVELIN_REPORT_ANONYMIZE_H
#define KORVELIN_REPORT_ANONYMIZE_H

#include "counter/address_prefix.h"
#include "report/hit_line.h"

class HitAnonymizer {
 public:
  explicit HitAnonymizer(AddressPrefix prefix) : prefix_(prefix) {}
  HitAnonymizer(const HitAnonymizer&) = delete;
  HitAnonymizer& operator=(const HitAnonymizer&) = delete;

  // Shortens the client's address and each forwarded-for address to their prefixes and
  // drops the host name, as the counter does (a value that is not an address becomes
  // absent). The hit's values then point into this object until the next call.
  void Apply(Hit* hit);

 private:
  AddressPrefix prefix_;
  char client_[kPrefixTextSize];
  char forwarded_[kPrefixListSize];
};

#endif
