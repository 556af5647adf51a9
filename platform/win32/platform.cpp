// The platform services on Windows: each one a direct call of the system's
// own, converting only between the Win32 typedefs and ours.
#include "platform/platform.h"

#include <string.h>
#include <windows.h>

static_assert(sizeof(::TIME_ZONE_INFORMATION) ==
                  sizeof(platform::TimeZoneInformation),
              "TimeZoneInformation mirrors TIME_ZONE_INFORMATION");
static_assert(offsetof(::TIME_ZONE_INFORMATION, DaylightBias) ==
                  offsetof(platform::TimeZoneInformation, DaylightBias),
              "TimeZoneInformation mirrors TIME_ZONE_INFORMATION");

namespace platform {

int GetLocaleInfoA(LCID locale, LCTYPE item, char* data, int capacity) {
  return ::GetLocaleInfoA(locale, item, data, capacity);
}

LCID GetUserDefaultLCID() { return ::GetUserDefaultLCID(); }

LCID GetSystemDefaultLCID() { return ::GetSystemDefaultLCID(); }

DWORD GetTimeZoneInformation(TimeZoneInformation* info) {
  ::TIME_ZONE_INFORMATION zone = {};
  const DWORD state = ::GetTimeZoneInformation(&zone);
  memcpy(info, &zone, sizeof zone);
  return state;
}

BOOL GetComputerNameA(char* buffer, DWORD* size) {
  ::DWORD length = *size;
  const BOOL ok = ::GetComputerNameA(buffer, &length);
  *size = length;
  return ok;
}

BOOL GetUserNameA(char* buffer, DWORD* size) {
  ::DWORD length = *size;
  const BOOL ok = ::GetUserNameA(buffer, &length);
  *size = length;
  return ok;
}

}  // namespace platform
