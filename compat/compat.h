// The global compatibility functions, in the order the host registers them.
#pragma once

#include <stddef.h>

#include "host/plugin_abi.h"

namespace compat {

extern const MethodRecord* const kRegistrationOrder[];
extern const size_t kRegistrationCount;

}  // namespace compat
