// Each Windows platform service is the system's own call, typedefs converted.
#include "platform/platform.h"

#include <stddef.h>
#include <string.h>
#include <windows.h>

// Passes locale, time zone, computer name and user name queries to the Win32 functions of the same
// names, and checks at compile time that the platform's constants and time zone struct agree with
// the SDK's. Locale arguments go through unchanged, which those checks allow; the other queries
// use a local of the Windows type. The wrappers keep no state.
static_assert(sizeof(::TIME_ZONE_INFORMATION) ==
                  sizeof(platform::TimeZoneInformation),
              "TimeZoneInformation mirrors TIME_ZONE_INFORMATION");
// DaylightBias is the last Windows field, so a size change in an earlier one shows here even if
// padding hides it from the total.
static_assert(offsetof(::TIME_ZONE_INFORMATION, DaylightBias) ==
                  offsetof(platform::TimeZoneInformation, DaylightBias),
              "TimeZoneInformation mirrors TIME_ZONE_INFORMATION");

// The vocabulary in platform/nls.h is Windows' own.
static_assert(platform::kLocaleUserDefault == LOCALE_USER_DEFAULT);
static_assert(platform::kLocaleSystemDefault == LOCALE_SYSTEM_DEFAULT);
static_assert(platform::kLocaleIMeasure == LOCALE_IMEASURE);
static_assert(platform::kLocaleICurrency == LOCALE_ICURRENCY);
static_assert(platform::kLocaleSDecimal == LOCALE_SDECIMAL);
static_assert(platform::kLocaleSThousand == LOCALE_STHOUSAND);
static_assert(platform::kLocaleSCurrency == LOCALE_SCURRENCY);
static_assert(platform::kLocaleSDate == LOCALE_SDATE);
static_assert(platform::kLocaleS1159 == LOCALE_S1159);
static_assert(platform::kLocaleS2359 == LOCALE_S2359);
static_assert(platform::kLocaleSDayName1 == LOCALE_SDAYNAME1);
static_assert(platform::kLocaleSDayName7 == LOCALE_SDAYNAME7);
static_assert(platform::kLocaleSAbbrevDayName1 == LOCALE_SABBREVDAYNAME1);
static_assert(platform::kLocaleSAbbrevDayName7 == LOCALE_SABBREVDAYNAME7);
static_assert(platform::kLocaleSMonthName1 == LOCALE_SMONTHNAME1);
static_assert(platform::kLocaleSMonthName12 == LOCALE_SMONTHNAME12);
static_assert(platform::kLocaleSAbbrevMonthName1 == LOCALE_SABBREVMONTHNAME1);
static_assert(platform::kLocaleSAbbrevMonthName12 == LOCALE_SABBREVMONTHNAME12);
// Not contiguous with months 1 to 12, so it cannot be reached by counting on from the first.
static_assert(platform::kLocaleSMonthName13 == LOCALE_SMONTHNAME13);
static_assert(platform::kLocaleSAbbrevMonthName13 == LOCALE_SABBREVMONTHNAME13);
static_assert(platform::kLocaleNoUserOverride == LOCALE_NOUSEROVERRIDE);
static_assert(platform::kLocaleUseCpAcp == LOCALE_USE_CP_ACP);
static_assert(platform::kLocaleReturnNumber == LOCALE_RETURN_NUMBER);

namespace platform {

// Without the leading :: the name would find this wrapper and recurse.
int GetLocaleInfoA(LCID locale, LCTYPE item, char* data, int capacity) {
  return ::GetLocaleInfoA(locale, item, data, capacity);
}

LCID GetUserDefaultLCID() { return ::GetUserDefaultLCID(); }

LCID GetSystemDefaultLCID() { return ::GetSystemDefaultLCID(); }

DWORD GetTimeZoneInformation(TimeZoneInformation* info) {
  ::TIME_ZONE_INFORMATION zone = {};
  const DWORD state = ::GetTimeZoneInformation(&zone);
  // Runs whatever the state, so a failed call overwrites *info too.
  memcpy(info, &zone, sizeof zone);
  return state;
}

// *size must hold the capacity on entry. On success it excludes the NUL: "ABC" gives 3.
BOOL GetComputerNameA(char* buffer, DWORD* size) {
  ::DWORD length = *size;
  const BOOL ok = ::GetComputerNameA(buffer, &length);
  *size = length;
  return ok;
}

// Unlike the computer name, the length here counts the NUL: "abc" gives 4.
BOOL GetUserNameA(char* buffer, DWORD* size) {
  ::DWORD length = *size;
  const BOOL ok = ::GetUserNameA(buffer, &length);
  *size = length;
  return ok;
}

}  // namespace platform
