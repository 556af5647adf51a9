// Text written through the inspector's console unit in pieces that split
// its characters, as a relay of another process's output writes it:
//   console_pieces
// On standard output, a line written one byte per write, the same line in
// writes of five bytes (whole characters before a cut one), then a line of
// 20,000 euro signs in one write (longer than the unit converts at once,
// its three-byte characters across the cut); on standard error, a line
// written one byte per write, and a character cut short by the end of the
// program. tests/inspect_console reads them on a Windows
// console and redirected.
#include <string.h>

#include <string>

#include "tools/inspect/console.h"

namespace {

// The text in writes of `step` bytes (the last one shorter).
void InSteps(FILE* stream, const char* text, size_t step) {
  for (size_t left = strlen(text); left > 0;) {
    const size_t size = left < step ? left : step;
    console::Write(stream, text, size);
    text += size;
    left -= size;
  }
}

}  // namespace

int main() {
  const char* line =
      "pieces: M\xC3\xA4rz \xE2\x82\xAC "
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.\n";
  InSteps(stdout, line, 1);
  InSteps(stdout, line, 5);
  std::string euros;
  for (int i = 0; i < 20000; ++i) euros += "\xE2\x82\xAC";
  euros += "\n";
  console::Write(stdout, euros.data(), euros.size());
  InSteps(stderr, "error pieces: M\xC3\xA4rz \xE6\x97\xA5\xE6\x9C\xAC.\n", 1);
  // The first two bytes of a euro sign, and the end.
  InSteps(stderr, "cut: \xE2\x82", 1);
  return 0;
}
