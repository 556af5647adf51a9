// Showing plugin text faithfully: the plugin's strings are bytes in the
// platform's ANSI code page, with no encoding declared.
#pragma once

#include <string>

namespace hostkit {

// The bytes as a double-quoted C-style literal: printable ASCII as it is,
// every other byte as \xNN, so nothing is lost or garbled.
std::string Quoted(const std::string& bytes);

// The bytes converted from the ANSI code page to UTF-8 (on POSIX the
// plugin's text is already in the locale's codeset, taken as UTF-8).
std::string AnsiToUtf8(const std::string& bytes);

}  // namespace hostkit
