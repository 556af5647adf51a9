// The global compatibility functions. None are registered yet.
#include "compat/compat.h"

namespace compat {

const MethodRecord* const kRegistrationOrder[] = {nullptr};
const size_t kRegistrationCount = 0;

}  // namespace compat
