// The platform calls a method makes, made directly: the Win32 API itself on
// Windows, the POSIX layer elsewhere. What the inspector's check compares
// the plugin with on Windows (elsewhere it asks the C library itself), what
// the end-to-end tests tell the run's locale and zone by, and the floor
// the benchmarks measure the plugin against.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>

#include "platform/nls.h"
#if defined(_WIN32)
#include <windows.h>
#else
#include "platform/platform.h"
#endif

namespace direct {

#if defined(_WIN32)
using ::GetLocaleInfoA;
using ::GetSystemDefaultLCID;
using ::GetUserDefaultLCID;
using Zone = ::TIME_ZONE_INFORMATION;
using Size = ::DWORD;
inline uint32_t GetZone(Zone* zone) { return ::GetTimeZoneInformation(zone); }
inline bool ComputerName(char* buffer, Size* size) {
  return ::GetComputerNameA(buffer, size) != 0;
}
inline bool UserName(char* buffer, Size* size) {
  return ::GetUserNameA(buffer, size) != 0;
}
#else
using platform::GetLocaleInfoA;
using platform::GetSystemDefaultLCID;
using platform::GetUserDefaultLCID;
using Zone = platform::TimeZoneInformation;
using Size = platform::DWORD;
inline uint32_t GetZone(Zone* zone) {
  return platform::GetTimeZoneInformation(zone);
}
inline bool ComputerName(char* buffer, Size* size) {
  return platform::GetComputerNameA(buffer, size) != 0;
}
inline bool UserName(char* buffer, Size* size) {
  return platform::GetUserNameA(buffer, size) != 0;
}
#endif

constexpr uint32_t kUserDefault = platform::kLocaleUserDefault;

// One locale item's text, or nullopt when the query fails.
inline std::optional<std::string> Text(uint32_t locale, uint32_t item,
                                       int capacity) {
  char buffer[256] = {};  // more than any capacity asked for
  if (GetLocaleInfoA(locale, item, buffer, capacity) <= 0) return std::nullopt;
  return std::string(buffer);
}

}  // namespace direct
