#include "tools/hostkit/text.h"

#include <stdio.h>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace hostkit {

std::string Quoted(const std::string& bytes) {
  std::string quoted = "\"";
  for (const unsigned char byte : bytes) {
    if (byte == '"' || byte == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(byte);
    } else if (byte >= 0x20 && byte < 0x7F) {
      quoted += static_cast<char>(byte);
    } else {
      char escape[5];
      snprintf(escape, sizeof escape, "\\x%02X", byte);
      quoted += escape;
    }
  }
  return quoted + "\"";
}

#if defined(_WIN32)
std::string AnsiToUtf8(const std::string& bytes) {
  if (bytes.empty()) return bytes;
  const int size = static_cast<int>(bytes.size());
  const int wide =
      MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  std::wstring text(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, &text[0], wide);
  const int narrow = WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr,
                                         0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(narrow), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, &utf8[0], narrow, nullptr,
                      nullptr);
  return utf8;
}
#else
std::string AnsiToUtf8(const std::string& bytes) { return bytes; }
#endif

}  // namespace hostkit
