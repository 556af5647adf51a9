// Showing plugin text faithfully: the plugin's strings are bytes in the
// platform's ANSI code page, with no encoding declared.
#pragma once

#include <string>

namespace hostkit {

// The bytes as a double-quoted C-style literal: printable ASCII as it is,
// every other byte as \xNN, so nothing is lost or garbled.
std::string Quoted(const std::string& bytes);

// The bytes converted to UTF-8 from the ANSI code page (on POSIX, from the
// codeset of the environment's locale). Bytes that are not text in it come
// back as Quoted() shows them.
std::string AnsiToUtf8(const std::string& bytes);

}  // namespace hostkit
