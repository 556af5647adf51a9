// The plugin's version as a text in its file, where the inspector (or
// `strings`) finds it. Data only: nothing reads it at run time, and `used`
// keeps the linker from dropping it.
#include "generated/version.h"

#include "plugin/version_marker.h"

namespace plugin {

__attribute__((used)) extern const char kVersionText[] =
    LOCALEINFO_VERSION_MARKER LOCALEINFO_VERSION;

}  // namespace plugin
