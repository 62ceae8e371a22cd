#include "korvelin/base/cp1251.h"  // the literals live in the base layer; kept for existing callers
