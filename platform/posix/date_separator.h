// The date separator the POSIX layer serves for a locale, read from the
// locale's strftime date format.
#pragma once

#include <locale.h>
#include <wchar.h>

namespace platform::posix {

// The date separator of a strftime date format, from its day, month and
// year fields: the one text that parts its numeric fields where there is
// one; else the first text between two date fields that has no letter,
// digit or ideograph (`classes` tells those apart; null: every character
// beyond ASCII counts as one); else "/". Never empty. Writes it,
// NUL-terminated, and returns the count with the terminator, or 0 when even
// "/" does not fit; a candidate text that does not fit is passed over.
int DateSeparatorOf(const wchar_t* format, locale_t classes, wchar_t* data,
                    int capacity);

}  // namespace platform::posix
