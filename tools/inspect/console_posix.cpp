// The inspector's output elsewhere than on Windows: the bytes as they are,
// whatever the stream. A terminal shows them in its own character set,
// which for UTF-8 text is a UTF-8 locale's.
#include "tools/inspect/console.h"

namespace console {

bool Write(FILE* stream, const char* text, size_t size) {
  return size == 0 || fwrite(text, 1, size, stream) == size;
}

}  // namespace console
