/*
 * Exposes the build's data root and refuses at compile time one longer than kDataRootMax.
 */
#include "korvelin/support/data_root.h"

#include "korvelin/support/internal/config.h"

namespace korvelin {

static_assert(internal::kDataRootLength <= kDataRootMax, "the build refuses a longer data root");

const char* DataRoot() { return internal::kDataRoot; }

}  // namespace korvelin
