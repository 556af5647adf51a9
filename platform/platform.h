// The platform services the LocaleInfo methods ask, in the shape of the
// Win32 calls they are named after. One implementation file per platform
// defines them (Windows forwarding, the test fake, POSIX), picked by the build.
// The methods differ by platform only in TextLength (locale_info.cpp).
#pragma once

#include <stdint.h>

#include "platform/nls.h"

namespace platform {

using BOOL = int;
using DWORD = uint32_t;
using LONG = int32_t;

struct SystemTime {
  uint16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};

// Win32's TIME_ZONE_INFORMATION, field for field. Biases are in minutes,
// with UTC = local time + bias.
struct TimeZoneInformation {
  LONG Bias;
  uint16_t StandardName[32];
  SystemTime StandardDate;
  LONG StandardBias;
  uint16_t DaylightName[32];
  SystemTime DaylightDate;
  LONG DaylightBias;
};

// Zone states returned by GetTimeZoneInformation.
constexpr DWORD kTimeZoneIdUnknown = 0;
constexpr DWORD kTimeZoneIdStandard = 1;
constexpr DWORD kTimeZoneIdDaylight = 2;
constexpr DWORD kTimeZoneIdInvalid = 0xFFFFFFFFu;  // the call failed

// Writes the item's text for the locale into data, NUL-terminated, and
// returns the bytes written, terminator included; 0 when the item is unknown
// or the text and its terminator do not fit in capacity. An item with
// kLocaleReturnNumber set writes four raw bytes instead of text.
int GetLocaleInfoA(LCID locale, LCTYPE item, char* data, int capacity);

LCID GetUserDefaultLCID();
LCID GetSystemDefaultLCID();

// Fills info and returns the zone state, or kTimeZoneIdInvalid on failure.
DWORD GetTimeZoneInformation(TimeZoneInformation* info);

// size holds the buffer's capacity on entry. Nonzero on success, with size
// then the name's length without its terminator.
BOOL GetComputerNameA(char* buffer, DWORD* size);

// size holds the buffer's capacity on entry. Nonzero on success, with size
// then the bytes copied, terminator included.
BOOL GetUserNameA(char* buffer, DWORD* size);

}  // namespace platform
