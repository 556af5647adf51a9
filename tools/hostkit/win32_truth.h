// What Windows itself answers each question the check asks, asked in the
// checking process by the same Win32 calls the plugin makes: the truth the
// inspector's check (through oracle_win32.cpp) and the test programs built
// without a C++ runtime (tests/bare) both hold the plugin to. Freestanding:
// fixed buffers, the Win32 API and nothing of a C or C++ library.
#pragma once

#include <stdint.h>

#include "host/plugin_abi.h"
#include "tools/hostkit/check_cases.h"

namespace hostkit {
namespace win32 {

// A text answer, or nil when `present` is false.
struct Text {
  bool present;
  int length;
  char bytes[256];  // more than any capacity asked for
};

// The locale item's text in the user's default locale, asked for into
// `capacity` bytes: up to its first NUL, nil when the query fails.
void Item(uint32_t item, int capacity, Text* text);

// The bytes of the locale item's whole text in the user's default locale
// (whatever room a query gives it), or -1 when the query fails.
long ItemLength(uint32_t item);

// The currency symbol, with a space on the side facing the amount when the
// placement code (0 to 3) says there is one.
void Currency(Text* text);

// Whether the user's locale (the system's when the user has none) measures
// in metric.
bool Metric();

// The offset east of Greenwich in force, in seconds, and whether daylight
// time is.
void Zone(HostInteger* delta, bool* daylight);

// The names as the identity calls give them into the plugin's buffer
// size; nil when the call fails.
void ComputerName(Text* text);
void UserName(Text* text);

// The platform's own answer to a case of the check whose answer is text
// (a locale item, the currency, a name); false for a case of another kind.
bool CaseText(const MethodCase& kase, Text* text);

}  // namespace win32
}  // namespace hostkit
