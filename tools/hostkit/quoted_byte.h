// How a byte of plugin text is shown inside double quotes: printable ASCII
// as it is (a quote or a backslash escaped), every other byte as \xNN, so
// nothing is lost or garbled. Freestanding: the inspector's Quoted
// (text.h) and the test programs built without a C++ runtime (tests/bare)
// both show text by it.
#pragma once

namespace hostkit {

// Room for any byte's form.
constexpr int kQuotedByteRoom = 4;

// Writes the byte's form into `out` and returns its length.
inline int QuotedByte(unsigned char byte, char* out) {
  if (byte == '"' || byte == '\\') {
    out[0] = '\\';
    out[1] = static_cast<char>(byte);
    return 2;
  }
  if (byte >= 0x20 && byte < 0x7F) {
    out[0] = static_cast<char>(byte);
    return 1;
  }
  constexpr char kDigits[] = "0123456789ABCDEF";
  out[0] = '\\';
  out[1] = 'x';
  out[2] = kDigits[byte >> 4];
  out[3] = kDigits[byte & 0xF];
  return 4;
}

}  // namespace hostkit
