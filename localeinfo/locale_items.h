// The buffer capacity of each query the LocaleInfo methods make (bytes,
// terminator included), and the mapping from the host's day and month
// numbers to the platform's locale items (named in platform/nls.h).
#pragma once

#include <stdint.h>

#include "platform/platform.h"

namespace localeinfo {

using platform::LCTYPE;

// The capacities count bytes of a Windows ANSI code page, where a character
// takes one byte or two. Elsewhere the platform's text is UTF-8, up to four
// bytes a character, so each buffer holds the same number of characters at
// four bytes each.
#if defined(_WIN32)
constexpr int kBytesPerCharacter = 1;
#else
constexpr int kBytesPerCharacter = 4;
#endif
constexpr int kMeasureCapacity = 2;                          // one digit
constexpr int kSeparatorCapacity = 10 * kBytesPerCharacter;  // date, decimal,
                                                             // thousands
// The symbol and the placement code.
constexpr int kCurrencyCapacity = 10 * kBytesPerCharacter;
constexpr int kDayNameCapacity = 30 * kBytesPerCharacter;
constexpr int kDayNameAbbrevCapacity = 10 * kBytesPerCharacter;
constexpr int kMonthNameCapacity = 30 * kBytesPerCharacter;
constexpr int kMonthNameAbbrevCapacity = 10 * kBytesPerCharacter;
constexpr int kNameCapacity = 50 * kBytesPerCharacter;  // computer and user

// The host numbers days 1 = Sunday to 7 = Saturday; the platform's day items
// run Monday to Sunday, so day 1 takes the seventh item and the rest shift
// by one. No number is rejected: any other value forms its item by the same
// sum, taken modulo 2^32, and the platform answers for that item.
constexpr LCTYPE DayNameItem(int32_t day) {
  return day == 1
             ? platform::kLocaleSDayName7
             : platform::kLocaleSDayName1 - 2u + static_cast<uint32_t>(day);
}
constexpr LCTYPE DayNameAbbrevItem(int32_t day) {
  return day == 1 ? platform::kLocaleSAbbrevDayName7
                  : platform::kLocaleSAbbrevDayName1 - 2u +
                        static_cast<uint32_t>(day);
}

// Months 1 to 12 are the twelve month items; 13 and above the thirteenth
// month, which is empty in twelve-month calendars.
constexpr LCTYPE MonthNameItem(int32_t month) {
  return month >= 13
             ? platform::kLocaleSMonthName13
             : platform::kLocaleSMonthName1 - 1u + static_cast<uint32_t>(month);
}
constexpr LCTYPE MonthNameAbbrevItem(int32_t month) {
  return month >= 13 ? platform::kLocaleSAbbrevMonthName13
                     : platform::kLocaleSAbbrevMonthName1 - 1u +
                           static_cast<uint32_t>(month);
}

}  // namespace localeinfo
