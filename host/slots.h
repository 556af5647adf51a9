// The process-wide slots the host binding fills during the entry call. All
// start out null (constant-initialized, so nothing runs at load), are
// written only while the entry runs, and are only read afterwards, which is
// why no lock guards them.
#pragma once

#include "host/plugin_abi.h"

namespace host {

struct Slots {
  HostResolver resolver;
  BuildStringEntry stringBuilder;
  RegisterMethodEntry registerMethod;  // cache: filled at first use
  RegisterClassEntry registerClass;    // cache: filled at first use
};

extern Slots gSlots;

}  // namespace host
