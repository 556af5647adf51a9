// The POSIX platform layer's own pieces, open to its tests: the public
// operations in platform/platform.h are these applied to the user's
// environment locale and to the present instant.
#pragma once

#include <locale.h>
#include <time.h>

#include "platform/platform.h"

namespace platform::posix {

// The locale the environment selects for each category, as
// setlocale(LC_xxx, "") would choose it (LC_ALL, then LC_xxx, then LANG),
// with each category whose named locale is not installed left as "C".
// Never 0; the caller frees it with freelocale.
locale_t NewEnvironmentLocale();

// GetLocaleInfoA's contract over the given locale: the text and its NUL
// when they fit in capacity, else 0; 0 for an item this layer does not
// serve. LOCALE_RETURN_NUMBER on a numeric item writes its four-byte value.
int LocaleText(locale_t locale, LCTYPE item, char* data, int capacity);

// The date separator of a strftime date format: the text between its first
// two fields ("%d.%m.%Y" gives "."). Writes it, NUL-terminated, and returns
// the count with the terminator, or 0 when it does not fit.
int DateSeparatorOf(const char* format, char* data, int capacity);

// GetTimeZoneInformation's answer at the given instant, for the zone the C
// library sees now (TZ, else /etc/localtime), re-read at each call.
DWORD ZoneAt(time_t instant, TimeZoneInformation* info);

}  // namespace platform::posix
