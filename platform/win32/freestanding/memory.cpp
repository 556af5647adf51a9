// The memory functions the compiler may call (for a copy or a zeroing it
// does not expand inline) and the C library would define, for a target
// with no C library. Byte loops, built with -fno-builtin so that the
// compiler does not turn them back into calls of themselves.
#include <stddef.h>
#include <stdint.h>

extern "C" {

void* memcpy(void* destination, const void* source, size_t count) {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  while (count-- != 0) {
    *to++ = *from++;
  }
  return destination;
}

void* memset(void* destination, int value, size_t count) {
  auto* to = static_cast<unsigned char*>(destination);
  while (count-- != 0) {
    *to++ = static_cast<unsigned char>(value);
  }
  return destination;
}

// Overlapping ranges: forward when the destination starts below the
// source, backward otherwise, so that no byte is read after it was
// overwritten.
void* memmove(void* destination, const void* source, size_t count) {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  if (reinterpret_cast<uintptr_t>(to) < reinterpret_cast<uintptr_t>(from)) {
    while (count-- != 0) {
      *to++ = *from++;
    }
  } else {
    to += count;
    from += count;
    while (count-- != 0) {
      *--to = *--from;
    }
  }
  return destination;
}

}  // extern "C"
