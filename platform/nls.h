// The Win32 locale vocabulary the platform seam speaks: the identifiers of
// the two default locales, the locale items asked for and the flags an item
// number may carry, with the values Windows gives them in winnls.h (the
// Windows layer checks each against the system's own). Item runs marked
// "consecutive" hold every item between their first and last, in order.
#pragma once

#include <stdint.h>

namespace platform {

using LCID = uint32_t;
using LCTYPE = uint32_t;

// LOCALE_USER_DEFAULT and LOCALE_SYSTEM_DEFAULT.
constexpr LCID kLocaleUserDefault = 0x400;
constexpr LCID kLocaleSystemDefault = 0x800;

// Numeric items, whose text is a number.
constexpr LCTYPE kLocaleIMeasure = 0x0D;   // "0" metric, "1" U.S.
constexpr LCTYPE kLocaleICurrency = 0x1B;  // currency placement code, 0 to 3

// Text items.
constexpr LCTYPE kLocaleSDecimal = 0x0E;
constexpr LCTYPE kLocaleSThousand = 0x0F;
constexpr LCTYPE kLocaleSCurrency = 0x14;
constexpr LCTYPE kLocaleSDate = 0x1D;
// Consecutive from kLocaleS1159 to kLocaleSAbbrevMonthName12: the two
// day-half designators, then the day names and their abbreviations, Monday
// (1) to Sunday (7), then the month names and their abbreviations.
constexpr LCTYPE kLocaleS1159 = 0x28;
constexpr LCTYPE kLocaleS2359 = 0x29;
constexpr LCTYPE kLocaleSDayName1 = 0x2A;
constexpr LCTYPE kLocaleSDayName7 = 0x30;
constexpr LCTYPE kLocaleSAbbrevDayName1 = 0x31;
constexpr LCTYPE kLocaleSAbbrevDayName7 = 0x37;
constexpr LCTYPE kLocaleSMonthName1 = 0x38;
constexpr LCTYPE kLocaleSMonthName12 = 0x43;
constexpr LCTYPE kLocaleSAbbrevMonthName1 = 0x44;
constexpr LCTYPE kLocaleSAbbrevMonthName12 = 0x4F;
// The thirteenth month, empty in twelve-month calendars.
constexpr LCTYPE kLocaleSMonthName13 = 0x100E;
constexpr LCTYPE kLocaleSAbbrevMonthName13 = 0x100F;

// Flags an item number may carry; DayName(n) and MonthName(n) reach them for
// some n, as their item is a sum modulo 2^32 (locale_items.h). The first two
// change no text the layers here serve, so each layer masks them off; the
// third asks for a numeric item's value as four raw bytes.
constexpr LCTYPE kLocaleNoUserOverride = 0x80000000u;
constexpr LCTYPE kLocaleUseCpAcp = 0x40000000u;
constexpr LCTYPE kLocaleReturnNumber = 0x20000000u;

}  // namespace platform
