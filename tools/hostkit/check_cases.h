// What the check of a loaded plugin calls, and what each answer must equal:
// the one table that the inspector's check (check.cpp) and the test
// programs built without a C++ runtime (tests/bare) both read.
// Freestanding: constants only, no library.
#pragma once

#include <stdint.h>

#include "host/plugin_abi.h"
#include "localeinfo/locale_items.h"
#include "tools/hostkit/value.h"

namespace hostkit {

// The room the plugin gives each query: the Windows buffers' sizes, in as
// many characters as the platform's text may take bytes for each.
constexpr int kBytesPerCharacter = localeinfo::kBytesPerCharacter;
constexpr int kLong = 30 * kBytesPerCharacter;   // full day and month names
constexpr int kShort = 10 * kBytesPerCharacter;  // every other locale text
constexpr int kName = 50 * kBytesPerCharacter;   // computer and user names

// The argument a case calls its method with.
enum class CaseArgument : uint8_t { kNone, kInteger, kBoolean };

// What the platform's own answer to a case is, asked directly.
enum class Expected : uint8_t {
  kItem,          // the text of `item` in the user's locale, in `capacity`
  kCurrency,      // the currency symbol, spaced as its placement code says
  kMetric,        // whether the user's locale measures in metric
  kDelta,         // the zone's offset east of Greenwich now, in seconds
  kDaylight,      // whether daylight time is in force now
  kZero,          // 0.0: the plugin knows no location
  kComputerName,  // the computer's name
  kUserName,      // the user's logon name
};

// One method call and the answer it must give. Day n asks for item 40 + n
// and month n for item 55 + n (Sunday, the first day, is item 48, not 41);
// any other number follows the same arithmetic, so the edges are here too.
// (Its fields in the order of the rows below, padding and all.)
// NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding)
struct MethodCase {
  const char* method;
  CaseArgument argument;
  HostInteger number;  // the Integer argument, or the Boolean's 1 or 0
  Expected expected;
  uint32_t item;  // kItem: the locale item, and the room it is asked into
  int capacity;
};

// The argument the case passes, in *argument, and how many it passes (0
// or 1).
constexpr int CaseArgumentOf(const MethodCase& kase, Value* argument) {
  if (kase.argument == CaseArgument::kInteger) {
    *argument = Integer(kase.number);
    return 1;
  }
  if (kase.argument == CaseArgument::kBoolean) {
    *argument = Boolean(kase.number != 0);
    return 1;
  }
  return 0;
}

constexpr CaseArgument kNumber = CaseArgument::kInteger;
constexpr CaseArgument kPlain = CaseArgument::kNone;

// In the order the check reports its differences.
constexpr MethodCase kMethodCases[] = {
    {"DayName", kNumber, 1, Expected::kItem, 48, kLong},
    {"DayName", kNumber, 2, Expected::kItem, 42, kLong},
    {"DayName", kNumber, 3, Expected::kItem, 43, kLong},
    {"DayName", kNumber, 4, Expected::kItem, 44, kLong},
    {"DayName", kNumber, 5, Expected::kItem, 45, kLong},
    {"DayName", kNumber, 6, Expected::kItem, 46, kLong},
    {"DayName", kNumber, 7, Expected::kItem, 47, kLong},
    {"DayName", kNumber, 8, Expected::kItem, 48, kLong},
    {"DayName", kNumber, 0, Expected::kItem, 40, kLong},
    {"DayName", kNumber, INT32_MIN, Expected::kItem, 0x80000028u, kLong},
    {"DayNameAbbrev", kNumber, 1, Expected::kItem, 55, kShort},
    {"DayNameAbbrev", kNumber, 2, Expected::kItem, 49, kShort},
    {"DayNameAbbrev", kNumber, 3, Expected::kItem, 50, kShort},
    {"DayNameAbbrev", kNumber, 4, Expected::kItem, 51, kShort},
    {"DayNameAbbrev", kNumber, 5, Expected::kItem, 52, kShort},
    {"DayNameAbbrev", kNumber, 6, Expected::kItem, 53, kShort},
    {"DayNameAbbrev", kNumber, 7, Expected::kItem, 54, kShort},
    {"DayNameAbbrev", kNumber, -1, Expected::kItem, 46, kShort},
    {"MonthName", kNumber, 1, Expected::kItem, 56, kLong},
    {"MonthName", kNumber, 2, Expected::kItem, 57, kLong},
    {"MonthName", kNumber, 3, Expected::kItem, 58, kLong},
    {"MonthName", kNumber, 4, Expected::kItem, 59, kLong},
    {"MonthName", kNumber, 5, Expected::kItem, 60, kLong},
    {"MonthName", kNumber, 6, Expected::kItem, 61, kLong},
    {"MonthName", kNumber, 7, Expected::kItem, 62, kLong},
    {"MonthName", kNumber, 8, Expected::kItem, 63, kLong},
    {"MonthName", kNumber, 9, Expected::kItem, 64, kLong},
    {"MonthName", kNumber, 10, Expected::kItem, 65, kLong},
    {"MonthName", kNumber, 11, Expected::kItem, 66, kLong},
    {"MonthName", kNumber, 12, Expected::kItem, 67, kLong},
    {"MonthName", kNumber, 13, Expected::kItem, 4110, kLong},
    {"MonthName", kNumber, INT32_MAX, Expected::kItem, 4110, kLong},
    {"MonthName", kNumber, 0, Expected::kItem, 55, kLong},
    {"MonthNameAbbrev", kNumber, 1, Expected::kItem, 68, kShort},
    {"MonthNameAbbrev", kNumber, 2, Expected::kItem, 69, kShort},
    {"MonthNameAbbrev", kNumber, 3, Expected::kItem, 70, kShort},
    {"MonthNameAbbrev", kNumber, 4, Expected::kItem, 71, kShort},
    {"MonthNameAbbrev", kNumber, 5, Expected::kItem, 72, kShort},
    {"MonthNameAbbrev", kNumber, 6, Expected::kItem, 73, kShort},
    {"MonthNameAbbrev", kNumber, 7, Expected::kItem, 74, kShort},
    {"MonthNameAbbrev", kNumber, 8, Expected::kItem, 75, kShort},
    {"MonthNameAbbrev", kNumber, 9, Expected::kItem, 76, kShort},
    {"MonthNameAbbrev", kNumber, 10, Expected::kItem, 77, kShort},
    {"MonthNameAbbrev", kNumber, 11, Expected::kItem, 78, kShort},
    {"MonthNameAbbrev", kNumber, 12, Expected::kItem, 79, kShort},
    {"MonthNameAbbrev", kNumber, 13, Expected::kItem, 4111, kShort},
    {"DateSeparator", kPlain, 0, Expected::kItem, 29, kShort},
    {"DecimalPoint", kPlain, 0, Expected::kItem, 14, kShort},
    {"ThousandsSeparator", kPlain, 0, Expected::kItem, 15, kShort},
    {"CurrencySymbol", kPlain, 0, Expected::kCurrency, 0, 0},
    {"IsMetric", kPlain, 0, Expected::kMetric, 0, 0},
    {"LocationGMTDelta", kPlain, 0, Expected::kDelta, 0, 0},
    {"LocationDlsFlag", kPlain, 0, Expected::kDaylight, 0, 0},
    {"LocationLatitude", kPlain, 0, Expected::kZero, 0, 0},
    {"LocationLongitude", kPlain, 0, Expected::kZero, 0, 0},
    {"ComputerName", kPlain, 0, Expected::kComputerName, 0, 0},
    {"UserName", CaseArgument::kBoolean, 1, Expected::kUserName, 0, 0},
    {"UserName", CaseArgument::kBoolean, 0, Expected::kUserName, 0, 0},
};

// The arguments a global function is called with: for each declared
// parameter a value of its type far from anything a real call passes,
// which every global function answers with its type's zero value all the
// same.
constexpr HostInteger kGlobalInteger = -123456;
constexpr HostBoolean kGlobalBoolean = 1;
constexpr HostDouble kGlobalDouble = 1e18;

}  // namespace hostkit
