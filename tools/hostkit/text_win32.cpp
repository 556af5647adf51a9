#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "tools/hostkit/child_win32.h"
#include "tools/hostkit/plugin_file.h"
#include "tools/hostkit/text.h"

namespace hostkit {

// Through UTF-16, from the code page the plugin's text is in.
std::string AnsiToUtf8(const std::string& bytes) {
  if (bytes.empty()) return bytes;
  const int size = static_cast<int>(bytes.size());
  const int wide =
      MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
  std::wstring text(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, text.data(), wide);
  const int narrow = WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, nullptr,
                                         0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(narrow), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), wide, utf8.data(), narrow,
                      nullptr, nullptr);
  return utf8;
}

namespace {

// The errors of loading an image whose text's first insert is the file.
bool NamesTheFile(unsigned long code) {
  return code == ERROR_INVALID_EXE_SIGNATURE ||    // "Cannot run %1 in ..."
         code == ERROR_EXE_MARKED_INVALID ||       // "... cannot run %1."
         code == ERROR_BAD_EXE_FORMAT ||           // "%1 is not a valid ..."
         code == ERROR_EXE_MACHINE_TYPE_MISMATCH;  // "This version of %1"
}

// The system's text, asked for with its inserts left as they are: each
// "%1" to "%99" filled with the file where it is the file, else "...".
std::string Filled(const std::string& text, unsigned long code,
                   const std::string& file) {
  const auto digit = [&text](size_t at) {
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
  };
  std::string filled;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '%' || !digit(at + 1) || text[at + 1] == '0') {
      filled += text[at];
      continue;
    }
    const size_t digits = digit(at + 2) ? 2 : 1;
    const bool first = digits == 1 && text[at + 1] == '1';
    filled += first && NamesTheFile(code) ? file : "...";
    at += digits;
  }
  return filled;
}

}  // namespace

std::string SystemErrorText(unsigned long code, const std::string& file) {
  const bool status = code > 0xFFFF;
  char number[32];
  (void)snprintf(number, sizeof number, status ? "0x%08lX" : "%lu", code);
  std::string shown = std::string("error ") + number;
  const char* name = status ? ExceptionName(code) : nullptr;
  if (name) shown += std::string(" (") + name + ")";
  // An NTSTATUS's text is ntdll's, where it has one (Windows' has;
  // Wine's has none).
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
          FORMAT_MESSAGE_ALLOCATE_BUFFER |
          (status ? FORMAT_MESSAGE_FROM_HMODULE : 0),
      status ? GetModuleHandleW(L"ntdll.dll") : nullptr,
      static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0,
      nullptr);
  std::string message = length ? Utf8FromWide(text) : std::string();
  if (text) LocalFree(text);
  while (!message.empty() && strchr(" \r\n", message.back()))
    message.pop_back();
  if (!message.empty()) return shown + ": " + Filled(message, code, file);
  return name ? shown : shown + ": the system has no text for it";
}

}  // namespace hostkit
