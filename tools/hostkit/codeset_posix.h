// The POSIX oracle's codeset conversion through iconv, its own and not the
// plugin's (platform/posix/codeset.cpp), so that a fault in either shows as
// a difference between them.
#pragma once

#include <string>

namespace hostkit::posix {

// Wide characters into `codeset`, each one it cannot hold as '?'.
std::string Encoded(const std::wstring& wide, const char* codeset);

// Text in `codeset` as wide characters, each byte that is no character
// there as '?'.
std::wstring Decoded(const std::string& text, const char* codeset);

}  // namespace hostkit::posix
