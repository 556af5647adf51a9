// No method touches the heap: every one, with every kind of argument, makes
// no heap call at all while it runs. Over the fake platform always; over
// the real platform once its one-time set-up is done, except where the C
// library's own call allocates (reported, and listed below).
#include <gtest/gtest.h>
#include <stdio.h>

#include <set>
#include <string>

#include "tests/support/counting_allocator.h"
#include "tests/support/fresh_slots.h"
#include "tools/hostkit/call.h"
#include "tools/hostkit/recording_host.h"
#if defined(LOCALEINFO_HEAP_FAKE)
#include "platform/fake/fake_platform.h"
#endif

namespace {

using hostkit::Value;

// Methods whose platform call allocates by itself in the C library: the
// password-database lookup behind UserName reads /etc/passwd (or asks the
// name service) with buffers of its own. (The zone methods read the zone
// into static storage; they call tzset, which allocates, only for a zone the
// reader refuses: not here.)
#if defined(LOCALEINFO_HEAP_FAKE)
const std::set<std::string> kAllocatingInTheCLibrary = {};
#else
const std::set<std::string> kAllocatingInTheCLibrary = {"UserName"};
#endif

TEST(ZeroHeap, NoMethodMakesAHeapCall) {
#if defined(LOCALEINFO_HEAP_FAKE)
  platform::fake::ScopedScript script;
  script->logCalls = false;
  script->anyItem = platform::fake::LocaleAnswer{"answer", {}};
  script->items[0x14] = {"$", {}};
  script->items[0x1B] = {"3", {}};
#endif
  testing_support::FreshSlots slots;
  hostkit::RecordingHost host(
      {}, hostkit::RecordingHost::Strings::kLatestPerThread);
  REALPluginMain(&hostkit::RecordingHost::Resolve);
  ASSERT_EQ(host.Classes().size(), 1u);
  const ClassRecord* const record = host.Classes()[0];
  const ClassRecord& c = *record;
  for (int i = 0; i < c.methodCount; ++i) {
    hostkit::Signature signature;
    ASSERT_TRUE(
        hostkit::ParseDeclaration(c.methods[i].declaration, &signature));
    SCOPED_TRACE(signature.name);
    // The entry called directly, so that nothing of this test's own runs
    // between the counts.
    const HostFunction entry = c.methods[i].entry;
    using Plain = void (*)(HostObject);
    using WithInteger = void (*)(HostObject, HostInteger);
    using WithBoolean = void (*)(HostObject, HostBoolean);
    for (const HostInteger argument : {1, 2, 13, 0, -1, INT32_MIN}) {
      if (signature.parameters.empty() && argument != 1) break;
      const auto call = [&] {
        if (signature.parameters.empty()) {
          reinterpret_cast<Plain>(entry)(nullptr);
        } else if (signature.parameters[0] == Value::kInteger) {
          reinterpret_cast<WithInteger>(entry)(nullptr, argument);
        } else {
          reinterpret_cast<WithBoolean>(entry)(
              nullptr, static_cast<HostBoolean>(argument & 1));
        }
      };
      call();  // the platform's one-time set-up, and the host's string room
      testing_support::StartCountingHeapCalls();
      call();
      const long heapCalls = testing_support::StopCountingHeapCalls();
      if (kAllocatingInTheCLibrary.count(signature.name)) {
        printf("%s(%d): %ld heap calls, all in the C library\n",
               signature.name.c_str(), argument, heapCalls);
      } else {
        EXPECT_EQ(heapCalls, 0) << "argument " << argument;
      }
    }
  }
}

}  // namespace
