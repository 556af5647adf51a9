// Every numbered method over all of [-65536, 65536], INT32_MIN, INT32_MAX and
// a million seeded random values: no result longer than its buffer's
// capacity less one, whatever the platform answers. Built twice: over the
// fake platform with adversarial answers, and over the real platform.
#include <gtest/gtest.h>
#include <stdint.h>

#include <random>
#include <string>
#include <vector>

#include "localeinfo/locale_items.h"
#include "tests/support/fresh_slots.h"
#include "tools/hostkit/call.h"
#include "tools/hostkit/recording_host.h"
#if defined(LOCALEINFO_SWEEP_FAKE)
#include "platform/fake/fake_platform.h"
#endif

namespace {

using NumberedMethod = HostString(LOCALEINFO_CALL*)(HostObject, HostInteger);
using PlainMethod = HostString(LOCALEINFO_CALL*)(HostObject);

struct Numbered {
  const char* name;
  size_t longest;  // the capacity less its terminator
};
const Numbered kNumbered[] = {
    {"DayName", localeinfo::kDayNameCapacity - 1},
    {"DayNameAbbrev", localeinfo::kDayNameAbbrevCapacity - 1},
    {"MonthName", localeinfo::kMonthNameCapacity - 1},
    {"MonthNameAbbrev", localeinfo::kMonthNameAbbrevCapacity - 1}};
// The symbol and one space.
constexpr size_t kLongestCurrency = localeinfo::kCurrencyCapacity;

class Sweep : public testing::Test {
 protected:
  void SetUp() override {
    REALPluginMain(&hostkit::RecordingHost::Resolve);
    ASSERT_EQ(host_.Classes().size(), 1u);
  }

  HostFunction Entry(const std::string& name) const {
    const MethodRecord* method = hostkit::FindMethod(*host_.Classes()[0], name);
    return method ? method->entry : nullptr;
  }

  // The arguments swept: the whole of [-65536, 65536], both extremes, and
  // `randomCount` seeded random values.
  static std::vector<HostInteger> Arguments(int randomCount) {
    std::vector<HostInteger> arguments;
    for (HostInteger n = -65536; n <= 65536; ++n) arguments.push_back(n);
    arguments.push_back(INT32_MIN);
    arguments.push_back(INT32_MAX);
    std::mt19937 random(20261222);
    std::uniform_int_distribution<HostInteger> any(INT32_MIN, INT32_MAX);
    for (int i = 0; i < randomCount; ++i) arguments.push_back(any(random));
    return arguments;
  }

  // Sweeps every numbered method; the longest result of each must fit.
  void SweepAll(const std::vector<HostInteger>& arguments) {
    for (const Numbered& method : kNumbered) {
      SCOPED_TRACE(method.name);
      const auto entry = reinterpret_cast<NumberedMethod>(Entry(method.name));
      ASSERT_NE(entry, nullptr);
      size_t longest = 0;
      HostInteger longestAt = 0;
      for (const HostInteger n : arguments) {
        HostString result = entry(nullptr, n);
        const size_t length = result ? host_.Text(result).size() : 0;
        if (length > longest) {
          longest = length;
          longestAt = n;
        }
      }
      EXPECT_LE(longest, method.longest) << "at " << longestAt;
    }
  }

  size_t CurrencyLength() {
    const auto entry = reinterpret_cast<PlainMethod>(Entry("CurrencySymbol"));
    HostString result = entry(nullptr);
    return result ? host_.Text(result).size() : 0;
  }

  testing_support::FreshSlots slots_;
  hostkit::RecordingHost host_{
      {}, hostkit::RecordingHost::Strings::kLatestPerThread};
};

#if defined(LOCALEINFO_SWEEP_FAKE)

using platform::fake::LocaleAnswer;

class AdversarialSweep : public Sweep {
 protected:
  void SetUp() override {
    Sweep::SetUp();
    script_->logCalls = false;
  }
  platform::fake::ScopedScript script_;
};

TEST_F(AdversarialSweep, FullBuffersWithoutTerminatorAndHugeCounts) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(0x80 + i % 128);
  script_->anyItem = LocaleAnswer{bytes, 1 << 30};
  SweepAll(Arguments(1000000));
}

TEST_F(AdversarialSweep, BinaryBytesAndTextOfEveryLength) {
  const LocaleAnswer answers[] = {
      {std::string("\x01\xFF\0\x7F\x80", 5), 5},
      {std::string("\x03\0\0\0", 4), 4},  // a number's four raw bytes
      {std::string(localeinfo::kDayNameAbbrevCapacity - 1, 'x'), {}},
      // Fits the full names only.
      {std::string(localeinfo::kDayNameCapacity - 1, 'x'), {}},
      // Fits nothing: the query fails.
      {std::string(localeinfo::kDayNameCapacity, 'x'), {}},
      {"abc", -7},  // a failure with a negative count
  };
  for (const LocaleAnswer& answer : answers) {
    SCOPED_TRACE(answer.bytes.size());
    script_->anyItem = answer;
    SweepAll(Arguments(10000));
  }
}

TEST_F(AdversarialSweep, CurrencySymbolNeverExceedsItsCapacity) {
  constexpr int kCapacity = localeinfo::kCurrencyCapacity;
  for (const int returned : {1000, kCapacity, kCapacity - 1, 1}) {
    for (const char* code : {"2", "3", "0", "\xFF"}) {
      script_->items[0x14] = LocaleAnswer{std::string(256, 'S'), returned};
      script_->items[0x1B] = LocaleAnswer{code, {}};
      EXPECT_LE(CurrencyLength(), kLongestCurrency) << returned << " " << code;
    }
  }
}

#else

TEST_F(Sweep, RealPlatform) { SweepAll(Arguments(1000000)); }

TEST_F(Sweep, RealCurrencySymbolNeverExceedsItsCapacity) {
  EXPECT_LE(CurrencyLength(), kLongestCurrency);
}

#endif

}  // namespace
