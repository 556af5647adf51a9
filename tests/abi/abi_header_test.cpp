// A C host and this plugin's C++ see the same records: every size and offset
// of host/plugin_abi.h as its C11 unit computed it, against C++.
#include <gtest/gtest.h>

#include "tests/abi/abi_layout.h"

namespace {

TEST(PluginAbiHeader, CAndCxxLayTheRecordsOutAlike) {
  const size_t inCxx[] = {LOCALEINFO_ABI_LAYOUT};
  ASSERT_EQ(kAbiLayoutInCCount, sizeof inCxx / sizeof inCxx[0]);
  for (size_t i = 0; i < kAbiLayoutInCCount; ++i) {
    EXPECT_EQ(kAbiLayoutInC[i], inCxx[i]) << "entry " << i << " of the list";
  }
}

}  // namespace
