/*
 * Converts plugin text to UTF-8 in two steps, each measured by one call and carried out by a
 * second.
 */
#include <windows.h>

#include "tools/hostkit/text.h"

namespace hostkit {

// Through UTF-16, from the code page the plugin's text is in.
std::string AnsiToUtf8(const std::string& bytes) {
  // The API treats a length of 0 as an error, so empty text returns early.
  if (bytes.empty()) return bytes;
  const int size = static_cast<int>(bytes.size());
  const int wide =
      MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  std::wstring text(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, text.data(), wide);
  // Explicit lengths keep embedded NULs and add no terminator.
  const int narrow = WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr,
                                         0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(narrow), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, utf8.data(), narrow,
                      nullptr, nullptr);
  return utf8;
}

}  // namespace hostkit
