// The stdio writers of the inspector, each made of one platform's Write,
// and the reading of a text's unfinished last character.
#include "tools/inspect/console.h"

#include <string.h>

#include <string>

namespace console {

int VPrint(FILE* stream, const char* format, va_list arguments) {
  char buffer[1024];
  va_list again;
  va_copy(again, arguments);
  const int length = vsnprintf(buffer, sizeof buffer, format, arguments);
  int result = length;
  if (length < 0) {
    result = -1;
  } else if (static_cast<size_t>(length) < sizeof buffer) {
    if (!Write(stream, buffer, static_cast<size_t>(length))) result = -1;
  } else {
    std::string text(static_cast<size_t>(length) + 1, '\0');
    // Room for all of it, as the first call measured.
    (void)vsnprintf(text.data(), text.size(), format, again);
    if (!Write(stream, text.data(), static_cast<size_t>(length))) result = -1;
  }
  va_end(again);
  return result;
}

// A C variadic, for the compiler's check of the format against the
// arguments (the declaration's format attribute).
// NOLINTNEXTLINE(cert-dcl50-cpp)
int Print(FILE* stream, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int result = VPrint(stream, format, arguments);
  va_end(arguments);
  return result;
}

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

int PutText(const char* text, FILE* stream) {
  return Write(stream, text, strlen(text)) ? 0 : EOF;
}

}  // namespace console
