// The locale items the LocaleInfo methods ask the platform for, the buffer
// capacity of each query (bytes, terminator included), and the mapping from
// the host's day and month numbers to items.
#pragma once

#include <stdint.h>

#include "platform/platform.h"

namespace localeinfo {

using platform::LCTYPE;

constexpr LCTYPE kLocaleIMeasure = 0x0D;  // "0" metric, "1" U.S.
constexpr LCTYPE kLocaleSDecimal = 0x0E;
constexpr LCTYPE kLocaleSThousand = 0x0F;
constexpr LCTYPE kLocaleSCurrency = 0x14;
constexpr LCTYPE kLocaleICurrency = 0x1B;  // currency placement code
constexpr LCTYPE kLocaleSDate = 0x1D;
constexpr LCTYPE kLocaleSDayName7 = 0x30;        // Sunday; 1 is Monday (0x2A)
constexpr LCTYPE kLocaleSAbbrevDayName7 = 0x37;  // Sunday; 1 is Monday (0x31)
constexpr LCTYPE kLocaleSMonthName13 = 0x100E;
constexpr LCTYPE kLocaleSAbbrevMonthName13 = 0x100F;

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
  return day == 1 ? kLocaleSDayName7 : 40u + static_cast<uint32_t>(day);
}
constexpr LCTYPE DayNameAbbrevItem(int32_t day) {
  return day == 1 ? kLocaleSAbbrevDayName7 : 47u + static_cast<uint32_t>(day);
}

// Months 1 to 12 are the twelve month items; 13 and above the thirteenth
// month, which is empty in twelve-month calendars.
constexpr LCTYPE MonthNameItem(int32_t month) {
  return month >= 13 ? kLocaleSMonthName13 : 55u + static_cast<uint32_t>(month);
}
constexpr LCTYPE MonthNameAbbrevItem(int32_t month) {
  return month >= 13 ? kLocaleSAbbrevMonthName13
                     : 67u + static_cast<uint32_t>(month);
}

}  // namespace localeinfo
