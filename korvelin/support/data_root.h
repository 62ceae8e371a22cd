// Where the library keeps its files: the data root chosen when the library was built.
#ifndef KORVELIN_SUPPORT_DATA_ROOT_H
#define KORVELIN_SUPPORT_DATA_ROOT_H

#include <cstddef>

namespace korvelin {

// The build refuses a longer data root, so a path buffer sized from this always holds it.
inline constexpr std::size_t kDataRootMax = 100;

// The library's data root, ending with a slash (the journal lives in its allerror/ folder).
const char* DataRoot();

}  // namespace korvelin

#endif
