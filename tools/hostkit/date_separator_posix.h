// The POSIX oracle's date separator, read from a locale's wide strftime date
// format by a rule of its own: the plugin's POSIX layer reads it by its own
// code (platform/posix/date_separator.cpp), and the check holds the two
// answers against each other.
#pragma once

#include <string>

namespace hostkit::posix {

// A date format's separator: the one text that parts all its numeric
// fields, else the first text between two date fields that has no letter,
// digit or ideograph (as C.UTF-8 classes characters; where that locale is
// missing, every character beyond ASCII counts as one), else "/".
std::wstring DateSeparator(const wchar_t* format);

}  // namespace hostkit::posix
