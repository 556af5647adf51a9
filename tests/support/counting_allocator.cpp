/*
 * Replaces the C allocation functions and global operator new and delete with versions that count
 * calls while a flag is up, then hand them to glibc's `__libc_` entry points. Going there directly
 * keeps malloc from calling itself. A caller brackets the measured code with start and stop; flag
 * and count are process-wide, so other threads' calls in that window count too.
 */
#include "tests/support/counting_allocator.h"

#include <stddef.h>
#include <stdlib.h>

#include <atomic>
#include <new>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gCalls{0};

void Count() {
  if (gCounting.load(std::memory_order_relaxed)) {
    gCalls.fetch_add(1, std::memory_order_relaxed);
  }
}
}  // namespace

namespace testing_support {

void StartCountingHeapCalls() {
  // Zeroed before the flag goes up, or a call another thread counted in between would be lost.
  gCalls = 0;
  gCounting = true;
}

long StopCountingHeapCalls() {
  gCounting = false;
  return gCalls.load();
}

}  // namespace testing_support

extern "C" {

void* malloc(size_t size) {
  Count();
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  Count();
  return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
  Count();
  return __libc_realloc(block, size);
}

void free(void* block) {
  // Freeing null releases nothing, so it isn't counted; one malloc and its free count 2.
  if (block) Count();
  __libc_free(block);
}

void* memalign(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** block, size_t alignment, size_t size) {
  Count();
  *block = __libc_memalign(alignment, size);
  return *block ? 0 : 12;  // ENOMEM
}

}  // extern "C"

// operator new and delete go to the C library's allocator directly, so
// each counts once.
void* operator new(size_t size) {
  Count();
  // A zero-size malloc may return null, which would be thrown as bad_alloc here, so size 0 asks
  // for 1 byte.
  if (void* block = __libc_malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* block) noexcept {
  if (block) Count();
  __libc_free(block);
}
void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete(void* block, size_t) noexcept { operator delete(block); }
void operator delete[](void* block, size_t) noexcept { operator delete(block); }
