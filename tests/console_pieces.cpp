// Text written through the inspector's console unit in pieces that split
// its characters, as a relay of another process's output writes it:
//   console_pieces
// On standard output, a line written one byte per write, then a line of
// 20,000 euro signs in one write (longer than the unit converts at once,
// its three-byte characters across the cut); on standard error, a line
// written one byte per write, and a character cut short by the end of the
// program. tests/inspect_console reads them on a Windows
// console and redirected.
#include <string.h>

#include <string>

#include "tools/inspect/console.h"

namespace {

void BytePerWrite(FILE* stream, const char* text) {
  for (size_t i = 0; text[i]; ++i) console::Write(stream, text + i, 1);
}

}  // namespace

int main() {
  BytePerWrite(stdout,
               "pieces: M\xC3\xA4rz \xE2\x82\xAC \xE6\x97\xA5\xE6\x9C"
               "\xAC\xE8\xAA\x9E.\n");
  std::string euros;
  for (int i = 0; i < 20000; ++i) euros += "\xE2\x82\xAC";
  euros += "\n";
  console::Write(stdout, euros.data(), euros.size());
  BytePerWrite(stderr, "error pieces: M\xC3\xA4rz \xE6\x97\xA5\xE6\x9C\xAC.\n");
  // The first two bytes of a euro sign, and the end.
  BytePerWrite(stderr, "cut: \xE2\x82");
  return 0;
}
