// host/plugin_abi.h compiled as C++17 on its own, with nothing included
// before it: the header brings all it needs.
#include "host/plugin_abi.h"

static_assert(sizeof(HostBoolean) == 1 && sizeof(HostInteger) == 4,
              "host values have fixed widths");
