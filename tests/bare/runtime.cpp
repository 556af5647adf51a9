// The memory functions a compiler may call for copies and zeroing, where no
// C library provides them. Built with -fno-builtin (and GCC's
// -fno-tree-loop-distribute-patterns), so that these loops do not become
// calls of themselves.
#include <stddef.h>

extern "C" {

void* memcpy(void* to, const void* from, size_t count) {
  char* out = static_cast<char*>(to);
  const char* in = static_cast<const char*>(from);
  while (count--) *out++ = *in++;
  return to;
}

void* memmove(void* to, const void* from, size_t count) {
  char* out = static_cast<char*>(to);
  const char* in = static_cast<const char*>(from);
  if (out < in) {
    while (count--) *out++ = *in++;
  } else {
    out += count;
    in += count;
    while (count--) *--out = *--in;
  }
  return to;
}

void* memset(void* to, int byte, size_t count) {
  char* out = static_cast<char*>(to);
  while (count--) *out++ = static_cast<char>(byte);
  return to;
}

int memcmp(const void* a, const void* b, size_t count) {
  const unsigned char* x = static_cast<const unsigned char*>(a);
  const unsigned char* y = static_cast<const unsigned char*>(b);
  for (; count--; ++x, ++y) {
    if (*x != *y) return *x < *y ? -1 : 1;
  }
  return 0;
}

}  // extern "C"
