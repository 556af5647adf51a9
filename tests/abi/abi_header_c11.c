// host/plugin_abi.h compiled as C11 (strict, no extensions): its C branch,
// the records and their layout checks, as a C host or plugin sees them.
#include "tests/abi/abi_layout.h"

const size_t kAbiLayoutInC[] = {LOCALEINFO_ABI_LAYOUT};
const size_t kAbiLayoutInCCount =
    sizeof kAbiLayoutInC / sizeof kAbiLayoutInC[0];
