/*
 * Turns the plugin's strings, values and calls into the text that messages show. Shown sends
 * strings the host built to ShownBytes, which rests on Quoted, and every other type to
 * ShownScalar. Nothing here keeps state between calls.
 */
#include "tools/hostkit/text.h"

#include <stdio.h>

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
    // The form has no terminator, so the length QuotedByte returns must go with it.
    quoted.append(form, static_cast<size_t>(QuotedByte(byte, form)));
  }
  return quoted + "\"";
}

std::string ShownBytes(const std::string& bytes) {
  std::string shown =
      Quoted(bytes) + " (" + Counted(bytes.size(), "byte") + ")";
  if (shown.find("\\x") != std::string::npos) {
    shown += " = \"" + AnsiToUtf8(bytes) + "\"";
  }
  return shown;
}

// 17 significant digits are enough to read the same double back, at the price of showing 0.1 as
// 0.10000000000000001.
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
  // Strings end here, since a handle cannot be read without its host; ShownCall therefore shows a
  // string argument as "?".
  return "?";
}

std::string Shown(const RecordingHost& host, const Value& value) {
  if (value.type != Value::kString) return ShownScalar(value);
  if (!value.string) return "nil";
  // This must come before Text, which accepts only nil or handles that Owns confirms.
  if (!host.Owns(value.string)) return "(a string this host never built)";
  return ShownBytes(host.Text(value.string));
}

std::string ShownName(const std::string& text) {
  for (const unsigned char byte : text) {
    if (byte < 0x20 || byte >= 0x7F) return Quoted(text);
  }
  return text;
}

std::string ShownCall(const std::string& name,
                      const std::vector<Value>& arguments) {
  if (arguments.empty()) return ShownName(name);
  std::string call = ShownName(name) + "(";
  for (size_t i = 0; i < arguments.size(); ++i) {
    call += (i ? ", " : "") + ShownScalar(arguments[i]);
  }
  return call + ")";
}

}  // namespace hostkit
