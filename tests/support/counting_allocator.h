// Counts the heap calls (malloc, calloc, realloc, free, the aligned
// allocators and operator new/delete) this process makes while counting is
// on. Linking counting_allocator.cpp replaces the C library's allocator
// entries with counting ones that forward to it; not for sanitizer builds,
// which replace them too.
#pragma once

namespace testing_support {

void StartCountingHeapCalls();
// The calls since StartCountingHeapCalls, which it stops counting.
long StopCountingHeapCalls();

}  // namespace testing_support
