// The plugin interface's record layout as a list of sizes and offsets,
// expanded by a C11 unit and a C++17 unit alike, so that a test can compare
// what each language makes of host/plugin_abi.h.
#pragma once

#include <stddef.h>

#include "host/plugin_abi.h"

#define LOCALEINFO_ABI_LAYOUT                                                  \
  sizeof(HostInteger), sizeof(HostBoolean), sizeof(HostDouble),                \
      sizeof(HostColor), sizeof(HostString), sizeof(HostFunction),             \
      sizeof(MethodRecord), offsetof(MethodRecord, entry),                     \
      offsetof(MethodRecord, setter), offsetof(MethodRecord, declaration),     \
      sizeof(ClassRecord), offsetof(ClassRecord, version),                     \
      offsetof(ClassRecord, name), offsetof(ClassRecord, superName),           \
      offsetof(ClassRecord, dataSize), offsetof(ClassRecord, reserved),        \
      offsetof(ClassRecord, constructor), offsetof(ClassRecord, destructor),   \
      offsetof(ClassRecord, properties), offsetof(ClassRecord, propertyCount), \
      offsetof(ClassRecord, methods), offsetof(ClassRecord, methodCount),      \
      offsetof(ClassRecord, events), offsetof(ClassRecord, eventCount),        \
      offsetof(ClassRecord, eventInstances),                                   \
      offsetof(ClassRecord, eventInstanceCount),                               \
      offsetof(ClassRecord, interfaces),                                       \
      offsetof(ClassRecord, bindDescriptions),                                 \
      offsetof(ClassRecord, bindDescriptionCount)

#ifdef __cplusplus
extern "C" {
#endif
// The list as the C11 unit computed it.
extern const size_t kAbiLayoutInC[];
extern const size_t kAbiLayoutInCCount;
#ifdef __cplusplus
}
#endif
