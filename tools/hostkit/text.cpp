#include "tools/hostkit/text.h"

#include <stdio.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#endif

#include "tools/hostkit/quoted_byte.h"

namespace hostkit {

std::string Counted(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " +
         (count == 1 ? std::string(one)
          : many     ? std::string(many)
                     : std::string(one) + "s");
}

std::string Quoted(const std::string& bytes) {
  std::string quoted = "\"";
  for (const unsigned char byte : bytes) {
    char form[kQuotedByteRoom];
    quoted.append(form, static_cast<size_t>(QuotedByte(byte, form)));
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
// The plugin's text is in the codeset of the environment's locale.
std::string AnsiToUtf8(const std::string& bytes) {
  const locale_t environment = newlocale(LC_CTYPE_MASK, "", nullptr);
  const std::string codeset =
      environment ? nl_langinfo_l(CODESET, environment) : "ANSI_X3.4-1968";
  if (environment) freelocale(environment);
  iconv_t converter = iconv_open("UTF-8", codeset.c_str());
  // iconv_open's failure is (iconv_t)-1.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (converter == reinterpret_cast<iconv_t>(-1)) return bytes;
  std::string in = bytes;
  std::string out(bytes.size() * 4 + 4, '\0');
  char* from = in.data();
  char* to = out.data();
  size_t left = in.size(), room = out.size();
  const size_t done = iconv(converter, &from, &left, &to, &room);
  iconv_close(converter);
  if (done == static_cast<size_t>(-1)) return Quoted(bytes);
  out.resize(out.size() - room);
  return out;
}
#endif

std::string ShownBytes(const std::string& bytes) {
  std::string shown =
      Quoted(bytes) + " (" + Counted(bytes.size(), "byte") + ")";
  if (shown.find("\\x") != std::string::npos) {
    shown += " = \"" + AnsiToUtf8(bytes) + "\"";
  }
  return shown;
}

std::string ShownNumber(double number) {
  char text[32];
  (void)snprintf(text, sizeof text, "%.17g", number);
  return text;
}

std::string ShownScalar(const Value& value) {
  switch (value.type) {
    case Value::kInteger:
      return std::to_string(value.integer);
    case Value::kBoolean:
      return value.boolean ? "True" : "False";
    case Value::kDouble:
      return ShownNumber(value.number);
    case Value::kColor: {
      char text[16];
      (void)snprintf(text, sizeof text, "&c%08X", value.color);
      return text;
    }
    case Value::kString:
      break;
  }
  return "?";
}

std::string Shown(const RecordingHost& host, const Value& value) {
  if (value.type != Value::kString) return ShownScalar(value);
  if (!value.string) return "nil";
  if (!host.Owns(value.string)) return "(a string this host never built)";
  return ShownBytes(host.Text(value.string));
}

std::string ShownCall(const std::string& name,
                      const std::vector<Value>& arguments) {
  if (arguments.empty()) return name;
  std::string call = name + "(";
  for (size_t i = 0; i < arguments.size(); ++i) {
    call += (i ? ", " : "") + ShownScalar(arguments[i]);
  }
  return call + ")";
}

}  // namespace hostkit
