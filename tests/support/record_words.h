// The registration records as a 32-bit host reads them: eighteen 32-bit
// words for the class, three for each method, whatever the compiler's idea
// of the structures.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include "host/plugin_abi.h"

namespace testing_support {

#if UINTPTR_MAX == 0xFFFFFFFFu
inline uint32_t Word(const void* address) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address));
}

inline void ExpectMethodWords(const MethodRecord& m) {
  uint32_t words[3];
  static_assert(sizeof words == sizeof m, "three 32-bit words");
  memcpy(words, &m, sizeof words);
  EXPECT_EQ(words[0], Word(reinterpret_cast<const void*>(m.entry)));
  EXPECT_EQ(words[1], 0u) << "the setter";
  EXPECT_EQ(words[2], Word(m.declaration));
}

inline void ExpectClassWords(const ClassRecord& c) {
  uint32_t words[18];
  static_assert(sizeof words == sizeof c, "eighteen 32-bit words");
  memcpy(words, &c, sizeof words);
  const uint32_t expected[18] = {5, 0,  0, 4, 0, 0, 0, 0, 0,
                                 0, 15, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 18; ++i) {
    if (i == 1 || i == 9) continue;  // the name and the method table
    EXPECT_EQ(words[i], expected[i]) << "word " << i + 1;
  }
  EXPECT_EQ(words[1], Word(c.name));
  EXPECT_EQ(words[9], Word(c.methods));
  for (int i = 0; i < 15; ++i) ExpectMethodWords(c.methods[i]);
}
#endif

}  // namespace testing_support
