// The inspector's output on Windows. A console shows UTF-16 as it is; the
// bytes the C library writes to it are taken as characters of a code page
// that is not UTF-8 (the C library's own, or the console's: 850 or 1252
// for German, 932 for Japanese), so UTF-8 shows as "MÃ¤rz". Standard
// output and standard error that are a console get the text converted to
// UTF-16 and written with WriteConsoleW. Anything else (a file, a pipe,
// another stream) gets the UTF-8 bytes through the C library, unchanged,
// so a script reads UTF-8 whatever the console's code page.
#include <io.h>
#include <stdlib.h>
#include <windows.h>

#include <string>

#include "tools/inspect/console.h"

namespace console {
namespace {

// Standard output or standard error as a console: its handle (null when
// the stream is no console), and the first bytes of a character whose
// last byte has not come yet.
struct Console {
  bool known = false;
  HANDLE handle = nullptr;
  char held[3] = {};
  size_t heldSize = 0;
};

Console consoles[2];  // standard output's, standard error's

// How many of the last bytes of the text begin a character that the text
// does not finish (0 to 3): those wait for the rest.
size_t UnfinishedTail(const char* text, size_t size) {
  for (size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(text[size - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    const size_t length = byte >= 0xF0   ? 4
                          : byte >= 0xE0 ? 3
                          : byte >= 0xC0 ? 2
                                         : 1;
    return length > back ? back : 0;
  }
  return 0;
}

// The UTF-8 text as UTF-16 on the console, in pieces that end where a
// character does (a malformed byte shows as U+FFFD).
bool WriteWide(HANDLE handle, const char* text, size_t size) {
  constexpr size_t kPiece = 16384;
  std::wstring wide;
  while (size > 0) {
    size_t piece = size;
    if (piece > kPiece) piece = kPiece - UnfinishedTail(text, kPiece);
    const int bytes = static_cast<int>(piece);
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, bytes, nullptr, 0);
    if (length <= 0) return false;
    wide.resize(static_cast<size_t>(length));
    MultiByteToWideChar(CP_UTF8, 0, text, bytes, wide.data(), length);
    for (DWORD done = 0; done < static_cast<DWORD>(length);) {
      DWORD written = 0;
      if (!WriteConsoleW(handle, wide.data() + done,
                         static_cast<DWORD>(length) - done, &written,
                         nullptr) ||
          written == 0) {
        return false;
      }
      done += written;
    }
    text += piece;
    size -= piece;
  }
  return true;
}

// A character left unfinished when the program ends shows as what it is,
// a malformed one.
void WriteHeld() {
  for (Console& console : consoles) {
    if (console.heldSize == 0) continue;
    WriteWide(console.handle, console.held, console.heldSize);
    console.heldSize = 0;
  }
}

// The stream's console, or null when it is none (the answer kept: a
// program's standard streams stay where they are).
Console* ConsoleOf(FILE* stream) {
  const int index = stream == stdout ? 0 : stream == stderr ? 1 : -1;
  if (index < 0) return nullptr;
  Console& console = consoles[index];
  if (!console.known) {
    console.known = true;
    // The C runtime gives the stream's handle as an integer.
    auto* const handle =
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
      console.handle = handle;
      static bool writesHeldAtExit = false;
      if (!writesHeldAtExit) writesHeldAtExit = atexit(WriteHeld) == 0;
    }
  }
  return console.handle ? &console : nullptr;
}

}  // namespace

bool Write(FILE* stream, const char* text, size_t size) {
  Console* console = ConsoleOf(stream);
  if (!console) return size == 0 || fwrite(text, 1, size, stream) == size;
  // Whatever reached the stream through the C library comes first (or is
  // lost with the stream's own failure).
  (void)fflush(stream);
  std::string bytes(console->held, console->heldSize);
  bytes.append(text, size);
  const size_t held = UnfinishedTail(bytes.data(), bytes.size());
  bytes.copy(console->held, held, bytes.size() - held);
  console->heldSize = held;
  bytes.resize(bytes.size() - held);
  return WriteWide(console->handle, bytes.data(), bytes.size());
}

}  // namespace console
