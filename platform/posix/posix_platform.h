// The POSIX platform layer's own pieces, open to its tests: the public
// operations in platform/platform.h are these applied to the user's
// environment locale and to the present instant.
#pragma once

#include <locale.h>
#include <stddef.h>
#include <stdint.h>
#include <time.h>
#include <wchar.h>

#include "platform/platform.h"

namespace platform::posix {

// The locale the environment selects for each category, as
// setlocale(LC_xxx, "") would choose it (LC_ALL, then LC_xxx, then LANG),
// with each category whose named locale is not installed left as "C".
// Never 0; the caller frees it with freelocale.
locale_t NewEnvironmentLocale();

// Every text GetLocaleInfoA serves for one locale, in the codeset of that
// locale's LC_CTYPE whatever codeset each category's own data is in, and
// the two numeric items. Made once (MakeTextTable) and read-only after,
// so a query is a copy and any thread may read at any time.
struct TextTable {
  static constexpr int kSlots = 46;  // one per text item served
  static constexpr int kPoolBytes = 8192;
  static constexpr uint16_t kAbsent = 0xFFFF;  // not served: the query fails
  struct Slot {
    uint16_t offset;  // into pool, where the text and its NUL are
    uint16_t length;  // without the NUL, or kAbsent
  };
  bool served;  // false: the locale could not be made, and nothing is
  Slot slots[kSlots];
  DWORD measure;   // kLocaleIMeasure: 0 metric, 1 U.S.
  DWORD currency;  // kLocaleICurrency: 0 to 3
  char pool[kPoolBytes];
};

// Fills *texts from `locale` (which it does not keep; null serves
// nothing). Converting between
// codesets allocates inside the C library, so this runs once per locale,
// never per query.
void MakeTextTable(locale_t locale, TextTable* texts);

// GetLocaleInfoA's contract over one locale's texts: the text and its NUL
// when they fit in capacity, else 0; 0 for an item this layer does not
// serve. kLocaleReturnNumber on a numeric item writes its four-byte value.
int QueryTextTable(const TextTable& texts, LCTYPE item, char* data,
                   int capacity);

// kLocaleICurrency from where, and how far apart, the C library's own
// strfmon puts the symbol and a positive amount in `locale`: 0 before it,
// 1 after it, 2 before it with a space, 3 after it with a space.
DWORD CurrencyCodeOf(locale_t locale);

// GetTimeZoneInformation's answer at the given instant for the zone the C
// library sees now (TZ, looked at on each call, else /etc/localtime; the
// zone file's identity looked at once per second of `now`, time()): the
// offset in force then (tm_gmtoff, in whole minutes), and daylight time as
// the zone database flags it (tm_isdst) with negative daylight time read
// the other way round, as Windows has it.
DWORD ZoneAt(time_t instant, TimeZoneInformation* info, time_t now);
// The same, now being time().
DWORD ZoneAt(time_t instant, TimeZoneInformation* info);

// The same answer made from the C library's localtime_r alone, as ZoneAt
// makes it for a zone it cannot read, and nothing kept: the second opinion
// the tests compare the zone reader's answers with.
DWORD ZoneAtFromCLibrary(time_t instant, TimeZoneInformation* info);

}  // namespace platform::posix
