// The client values a hit keeps of its request, in the hit line and in the error
// journal. A counter built with KORVELIN_ADDRESS_PREFIX ("V4/V6", e.g. "24/48") keeps only
// the prefix of the client's address and of each forwarded-for address (address_prefix.h),
// and no host name, which identifies a visitor as well as an address does; a value that
// is not an address is kept as absent. Without the setting the request's values are kept
// as they are.
#ifndef KORVELIN_COUNTER_KEPT_VALUES_H
#define KORVELIN_COUNTER_KEPT_VALUES_H

#include "counter/address_prefix.h"
#include "counter/request.h"

class KeptValues {
 public:
  explicit KeptValues(const CounterRequest& request);
  KeptValues(const KeptValues&) = delete;
  KeptValues& operator=(const KeptValues&) = delete;

  // The request with the values kept; its texts may point into this object.
  const CounterRequest& request() const { return request_; }

 private:
  CounterRequest request_;
  char client_[kPrefixTextSize];
  char forwarded_[kPrefixListSize];
};

#endif
