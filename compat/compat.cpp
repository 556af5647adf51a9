// The global compatibility functions. Each takes the parameters its
// declaration names, ignores them, asks nothing of the platform or the host,
// and answers the zero value of its result type.
#include "compat/compat.h"

namespace compat {
namespace {

HostString LOCALEINFO_CALL GetLabelString(HostInteger /*labelNumber*/) {
  return nullptr;
}

HostColor LOCALEINFO_CALL GetLabelColor(HostInteger /*labelNumber*/) {
  return 0;
}

HostInteger LOCALEINFO_CALL GetDateTime() { return 0; }

HostString LOCALEINFO_CALL IUDateString(HostDouble /*rawSecs*/,
                                        HostInteger /*format*/) {
  return nullptr;
}

HostString LOCALEINFO_CALL IUTimeString(HostDouble /*rawSecs*/,
                                        HostInteger /*format*/) {
  return nullptr;
}

HostInteger LOCALEINFO_CALL GetSystemEncoding() { return 0; }

HostInteger LOCALEINFO_CALL GetScriptVariable(HostInteger /*script*/,
                                              HostInteger /*verb*/) {
  return 0;
}

// The declarations are the host's texts exactly: no space after a comma,
// and GetDateTime and GetSystemEncoding have no parentheses.
const MethodRecord kFunctions[] = {
    {LOCALEINFO_ENTRY(GetLabelString), nullptr,
     "GetLabelString(labelNumber as Integer) as String"},
    {LOCALEINFO_ENTRY(GetLabelColor), nullptr,
     "GetLabelColor(labelNumber as Integer) as Color"},
    {LOCALEINFO_ENTRY(GetDateTime), nullptr, "GetDateTime as Integer"},
    {LOCALEINFO_ENTRY(IUDateString), nullptr,
     "IUDateString(rawSecs as Double,format as Integer) as String"},
    {LOCALEINFO_ENTRY(IUTimeString), nullptr,
     "IUTimeString(rawSecs as Double,format as Integer) as String"},
    {LOCALEINFO_ENTRY(GetSystemEncoding), nullptr,
     "GetSystemEncoding as Integer"},
    {LOCALEINFO_ENTRY(GetScriptVariable), nullptr,
     "GetScriptVariable(script as Integer,verb as Integer) as Integer"},
};

}  // namespace

// The host has always received the last two the other way round from the
// table: GetScriptVariable before GetSystemEncoding.
const MethodRecord* const kRegistrationOrder[] = {
    &kFunctions[0], &kFunctions[1], &kFunctions[2], &kFunctions[3],
    &kFunctions[4], &kFunctions[6], &kFunctions[5],
};
const size_t kRegistrationCount =
    sizeof kRegistrationOrder / sizeof kRegistrationOrder[0];

}  // namespace compat
