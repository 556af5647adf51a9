// A Windows error as the inspector shows it, against FormatMessageW filling
// the system's own text with the values given: the file where the text
// keeps a place for the file, "..." for any other value; an NTSTATUS in hex
// with its name, never as a decimal number.
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "tools/hostkit/plugin_file.h"
#include "tools/hostkit/text.h"

namespace {

const char kFile[] = "Z:\\odd files\\w7085.dll";

// The system's text for `code` with its inserts filled, in order, by
// `values`; empty when it has none.
std::string SystemText(DWORD code, const std::vector<std::wstring>& values) {
  std::vector<DWORD_PTR> arguments;
  for (const std::wstring& value : values) {
    arguments.push_back(reinterpret_cast<DWORD_PTR>(value.c_str()));
  }
  arguments.resize(100, reinterpret_cast<DWORD_PTR>(L"..."));
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY |
          FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0,
      reinterpret_cast<va_list*>(arguments.data()));
  std::string message = length ? hostkit::Utf8FromWide(text) : std::string();
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' ||
                              message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  return message;
}

TEST(WindowsErrorText, TheSystemsTextWithTheFileWhereItIsTheFile) {
  const std::wstring file = hostkit::WideFromUtf8(kFile);
  struct Case {
    DWORD code;
    bool file;  // the text's first insert is the file
  };
  const Case cases[] = {
      {ERROR_BAD_EXE_FORMAT, true},
      {ERROR_EXE_MACHINE_TYPE_MISMATCH, true},
      {ERROR_FILE_NOT_FOUND, false},
      {ERROR_DLL_INIT_FAILED, false},
      {ERROR_MOD_NOT_FOUND, false},
      // "Message 0x%1 not found in file %2.": neither is the file.
      {ERROR_MR_MID_NOT_FOUND, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string text =
        SystemText(c.code, c.file ? std::vector<std::wstring>{file}
                                  : std::vector<std::wstring>{});
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(hostkit::SystemErrorText(c.code, kFile),
              "error " + std::to_string(c.code) + ": " + text);
    if (!c.file) {
      EXPECT_EQ(hostkit::SystemErrorText(c.code, kFile).find(kFile),
                std::string::npos);
    }
  }
}

// ntdll's text for an NTSTATUS, which Windows has and Wine has not; empty
// when it has none.
std::string StatusText(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_FROM_HMODULE |
          FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      GetModuleHandleW(L"ntdll.dll"), code, 0,
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length ? hostkit::Utf8FromWide(text) : std::string();
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' ||
                              message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  return message;
}

TEST(WindowsErrorText, AnNtStatusInHexWithItsName) {
  struct Case {
    DWORD code;
    bool named;         // an exception's code
    const char* shown;  // the code, and its name where it has one
  };
  const Case cases[] = {
      {0xC000001Du, true, "error 0xC000001D (EXCEPTION_ILLEGAL_INSTRUCTION)"},
      {0xC0000005u, true, "error 0xC0000005 (EXCEPTION_ACCESS_VIOLATION)"},
      {0x80000003u, true, "error 0x80000003 (EXCEPTION_BREAKPOINT)"},
      {0xC0000135u, false, "error 0xC0000135"},  // STATUS_DLL_NOT_FOUND
      {0x00010000u, false, "error 0x00010000"},  // just beyond Win32's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::string text = StatusText(c.code);
    const std::string expected =
        !text.empty() ? std::string(c.shown) + ": " + text
        : c.named     ? std::string(c.shown)
                  : std::string(c.shown) + ": the system has no text for it";
    EXPECT_EQ(hostkit::SystemErrorText(c.code, kFile), expected);
  }
}

TEST(WindowsErrorText, ACodeWithNoText) {
  ASSERT_TRUE(SystemText(0xFFFF, {}).empty());
  EXPECT_EQ(hostkit::SystemErrorText(0xFFFF, kFile),
            "error 65535: the system has no text for it");
}

}  // namespace
