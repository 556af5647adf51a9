// What a zone answer calls in the C library's zone code, counted: the
// layer's calls to tzset and localtime_r are linked to counting wrappers
// (-Wl,--wrap), and both take the C library's process-wide zone lock. A
// zone the reader has read answers with neither, on any number of threads,
// whether the answer is the kept one or made afresh from the zone held; a
// zone it cannot read, and the answer made from localtime_r alone, do call
// them (the counts count).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/posix_platform.h"
#include "tests/support/scoped_environment.h"

namespace {
std::atomic<int> gZoneCalls{0};
}  // namespace

extern "C" {
struct tm* __real_localtime_r(const time_t* instant, struct tm* fields);
void __real_tzset(void);
struct tm* __wrap_localtime_r(const time_t* instant, struct tm* fields) {
  gZoneCalls.fetch_add(1);
  return __real_localtime_r(instant, fields);
}
void __wrap_tzset(void) {
  gZoneCalls.fetch_add(1);
  __real_tzset();
}
}

namespace {

constexpr time_t kDay = 86400;

platform::DWORD At(time_t instant) {
  platform::TimeZoneInformation info;
  return platform::posix::ZoneAt(instant, &info);
}

// The C library's zone calls made by `calls` answers on `threads` threads
// at once, each thread over a year and a half of instants a day apart
// (the kept answer missed again and again, the zone held) and a second
// apart (kept).
int ZoneCallsOf(int threads) {
  const time_t start = time(nullptr);
  gZoneCalls = 0;
  std::vector<std::thread> workers;
  for (int i = 0; i < threads; ++i) {
    workers.emplace_back([start] {
      for (time_t t = start; t < start + 550 * kDay; t += kDay) At(t);
      for (time_t t = start; t < start + 2000; ++t) At(t);
    });
  }
  for (std::thread& worker : workers) worker.join();
  return gZoneCalls.load();
}

TEST(PosixZoneCalls, AZoneReadCallsNoZoneCodeOfTheCLibrary) {
  ScopedEnvironment tz("TZ");
  for (const char* value :
       {"Europe/Berlin", ":Asia/Tokyo", "/usr/share/zoneinfo/Africa/Casablanca",
        "EST5EDT,M3.2.0,M11.1.0", "<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", "UTC0",
        "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(value ? std::string("TZ=") + value : "TZ unset");
    if (value) {
      tz.Set("TZ", value);
    } else {
      unsetenv("TZ");
    }
    At(time(nullptr));  // the zone read
    EXPECT_EQ(ZoneCallsOf(1), 0);
    EXPECT_EQ(ZoneCallsOf(8), 0);
  }
}

TEST(PosixZoneCalls, TheCountsCount) {
  ScopedEnvironment tz("TZ");
  // A rule with no changes, which the C library completes from a file of
  // default rules: answered from localtime_r.
  tz.Set("TZ", "XST5XDT");
  EXPECT_GT(ZoneCallsOf(1), 0);
  tz.Set("TZ", "Europe/Berlin");
  gZoneCalls = 0;
  platform::TimeZoneInformation info;
  platform::posix::ZoneAtFromCLibrary(time(nullptr), &info);
  EXPECT_GT(gZoneCalls.load(), 0);
}

}  // namespace
