// The LocaleInfo class as the host registers it.
#pragma once

#include "host/plugin_abi.h"

namespace localeinfo {

// Version 5, "LocaleInfo", 4 bytes per object, the fifteen-method table.
extern const ClassRecord kLocaleInfoClass;

}  // namespace localeinfo
