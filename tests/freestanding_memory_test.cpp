// The memory functions a DLL built with no C library brings of its own
// (platform/win32/freestanding/memory.cpp), built here under other names
// and held against the C library's: every count from 0 up, at every
// alignment, and moves whose ranges overlap either way by every distance.
#include <gtest/gtest.h>
#include <stddef.h>
#include <string.h>

extern "C" {
void* freestanding_memcpy(void* destination, const void* source, size_t count);
void* freestanding_memset(void* destination, int value, size_t count);
void* freestanding_memmove(void* destination, const void* source, size_t count);
}

namespace {

constexpr size_t kSize = 96;

// Distinct bytes, so that a byte taken from the wrong place shows.
void Fill(unsigned char* bytes, size_t count, unsigned seed) {
  for (size_t i = 0; i < count; ++i) {
    bytes[i] = static_cast<unsigned char>(seed + 7 * i + 1);
  }
}

// One call made on a buffer with our function and on a same one with the
// C library's: both must return the same place and leave the same bytes.
template <typename Ours, typename Theirs>
testing::AssertionResult SameAsTheCLibrary(Ours ours, Theirs theirs) {
  unsigned char mine[kSize], libc[kSize];
  Fill(mine, kSize, 200);
  Fill(libc, kSize, 200);
  const auto* returned = static_cast<unsigned char*>(ours(mine));
  const auto* expected = static_cast<unsigned char*>(theirs(libc));
  if (returned - mine != expected - libc) {
    return testing::AssertionFailure() << "returns another address";
  }
  if (memcmp(mine, libc, kSize) != 0) {
    return testing::AssertionFailure() << "leaves other bytes";
  }
  return testing::AssertionSuccess();
}

TEST(FreestandingMemory, CopiesAndSetsExactlyTheCountAtAnyAlignment) {
  unsigned char source[kSize + 8];
  Fill(source, sizeof source, 3);
  for (size_t to = 0; to < 8; ++to) {
    for (size_t count = 0; to + count <= kSize; ++count) {
      for (size_t from = 0; from < 8; ++from) {
        ASSERT_TRUE(SameAsTheCLibrary(
            [&](unsigned char* b) {
              return freestanding_memcpy(b + to, source + from, count);
            },
            [&](unsigned char* b) {
              return memcpy(b + to, source + from, count);
            }))
            << "memcpy of " << count << " from " << from << " to " << to;
      }
      // The value is taken as an unsigned char, as the C library does.
      // cppcheck-suppress memsetValueOutOfRange ; the value is the point
      ASSERT_TRUE(SameAsTheCLibrary(
          [&](unsigned char* b) {
            return freestanding_memset(b + to, 0x1A5, count);
          },
          [&](unsigned char* b) {
            // NOLINTNEXTLINE(bugprone-suspicious-memset-usage): on purpose
            return memset(b + to, 0x1A5, count);
          }))
          << "memset of " << count << " at " << to;
    }
  }
}

TEST(FreestandingMemory, MovesOverlappingRangesEitherWay) {
  for (size_t from = 0; from < 24; ++from) {
    for (size_t to = 0; to < 24; ++to) {
      for (size_t count = 0; count <= kSize - 24; count += 5) {
        ASSERT_TRUE(SameAsTheCLibrary(
            [&](unsigned char* b) {
              return freestanding_memmove(b + to, b + from, count);
            },
            [&](unsigned char* b) { return memmove(b + to, b + from, count); }))
            << "memmove of " << count << " from " << from << " to " << to;
      }
    }
  }
}

}  // namespace
