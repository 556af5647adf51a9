// The plugin's version as a text in its file, where the inspector (or
// `strings`) finds it. Data only: nothing reads it at run time, and `used`
// keeps the linker from dropping it.
#include "generated/version.h"

namespace plugin {

__attribute__((used)) extern const char kVersionText[] =
    "\0LocaleInfo version " LOCALEINFO_VERSION;

}  // namespace plugin
