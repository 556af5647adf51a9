// The plugin's one export, and the one place that wires the host binding to
// what it registers: the global functions, then the LocaleInfo class.
#include "compat/compat.h"
#include "host/binding.h"
#include "localeinfo/locale_info.h"

extern "C" void LOCALEINFO_CALL REALPluginMain(HostResolver resolver) {
  host::Connect(resolver);
  host::RegisterLocalePlugin(compat::kRegistrationOrder,
                             compat::kRegistrationCount,
                             &localeinfo::kLocaleInfoClass);
}
