// What a zone answer calls in the C library's zone code, counted: the
// layer's calls to tzset and localtime_r are linked to counting wrappers
// (-Wl,--wrap), and both take the C library's process-wide zone lock. A
// zone the reader has read answers with neither, on any number of threads,
// whether the answer is the kept one or made afresh from the zone held; a
// zone it cannot read, and the answer made from localtime_r alone, do call
// them (the counts count). The reader's own opens of zone files are
// counted too (open and open64): a zone is read once however many threads
// ask for it first, and into the slot a replaced one left empty rather than
// over another zone held; and the child of a fork made while threads ask
// keeps its answers again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/posix_platform.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/whole_file.h"

namespace {
std::atomic<int> gZoneCalls{0};
std::atomic<int> gTzsetCalls{0};
// The opens of this path counted; nullptr: none.
std::atomic<const char*> gCounted{nullptr};
std::atomic<int> gOpens{0};

void CountOpen(const char* path) {
  const char* counted = gCounted.load();
  if (counted && strcmp(path, counted) == 0) gOpens.fetch_add(1);
}
}  // namespace

extern "C" {
struct tm* __real_localtime_r(const time_t* instant, struct tm* fields);
void __real_tzset(void);
int __real_open(const char* path, int flags, ...);
int __real_open64(const char* path, int flags, ...);
struct tm* __wrap_localtime_r(const time_t* instant, struct tm* fields) {
  gZoneCalls.fetch_add(1);
  return __real_localtime_r(instant, fields);
}
void __wrap_tzset(void) {
  gZoneCalls.fetch_add(1);
  gTzsetCalls.fetch_add(1);
  __real_tzset();
}
int __wrap_open(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = (flags & O_CREAT) ? va_arg(rest, mode_t) : 0;
  va_end(rest);
  CountOpen(path);
  return __real_open(path, flags, mode);
}
int __wrap_open64(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = (flags & O_CREAT) ? va_arg(rest, mode_t) : 0;
  va_end(rest);
  CountOpen(path);
  return __real_open64(path, flags, mode);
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

// Sixteen threads asking at once for a zone no slot holds, each round a
// new copy of a zone file: it is read into one slot at most, and every
// answer is its own.
TEST(PosixZoneCalls, AZoneIsReadOnceByThreadsStartingTogether) {
  const std::string bytes = ReadWhole("/usr/share/zoneinfo/Europe/Berlin");
  ASSERT_FALSE(bytes.empty());
  char folder[] = "/tmp/zone-once-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  ScopedEnvironment tz("TZ");
  const time_t instant = 1720000000;  // July 2024: daylight time
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const std::string path =
        std::string(folder) + "/zone" + std::to_string(round);
    ASSERT_TRUE(WriteWhole(path, bytes));
    tz.Set("TZ", path);
    gOpens = 0;
    gCounted = path.c_str();
    std::atomic<int> ready{0};
    std::atomic<int> daylight{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i) {
      threads.emplace_back([&] {
        ready.fetch_add(1);
        while (ready.load() < 16) {
        }
        if (At(instant) == platform::kTimeZoneIdDaylight) daylight.fetch_add(1);
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_LE(gOpens.load(), 1);
    // Read by now, or at the next answer made afresh (threads that gave way
    // to one another answered without it, and any of them may have kept
    // its answer: a year on, none is kept).
    At(instant + 400 * kDay);
    EXPECT_EQ(gOpens.load(), 1);
    gCounted = nullptr;
    EXPECT_EQ(daylight.load(), 16);
    unlink(path.c_str());
  }
  rmdir(folder);
}

// A fork while eight threads ask, again and again: in each child, which
// has only the thread that forked, an answer is kept again (the second
// call at an instant makes no tzset), and every slot can be read into (a
// zone the reader refuses, then four others, each held: none answered by
// localtime_r).
TEST(PosixZoneCalls, AChildOfAForkKeepsAnswersAgain) {
  ScopedEnvironment tz("TZ");
  tz.Set("TZ", "Europe/Berlin");
  // Read before the threads start, so that none of them calls the C
  // library's zone code, whose lock a child would find held for good.
  At(1600000000);
  std::atomic<bool> done{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&, i] {
      // Instants 37 days apart: the kept answer missed and written over
      // and over, a slot held for each.
      for (time_t t = 1600000000 + i * kDay; !done.load(); t += 37 * kDay) {
        if (t > 1900000000) t = 1600000000 + i * kDay;
        At(t);
      }
    });
  }
  int failed = 0;
  for (int fork = 0; fork < 60; ++fork) {
    usleep(static_cast<useconds_t>(200 + fork * 37 % 500));
    const pid_t child = ::fork();
    if (child == 0) {
      alarm(20);  // a child that hangs fails the test, not the run
      int faults = 0;
      // A rule with no changes, which the C library completes from a file
      // of default rules: answered from localtime_r, and kept.
      setenv("TZ", "XST5XDT", 1);
      At(1700000000);
      gTzsetCalls = 0;
      At(1700000000);
      if (gTzsetCalls.load() != 0) faults |= 1;
      for (const char* zone : {"Asia/Tokyo", "America/Santiago",
                               "Australia/Sydney", "Africa/Casablanca"}) {
        setenv("TZ", zone, 1);
        gZoneCalls = 0;
        At(1700000000 + 37 * kDay);
        if (gZoneCalls.load() != 0) faults |= 2;
      }
      _exit(faults);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
      ADD_FAILURE() << "fork " << fork << " failed";
      break;
    }
    if (!WIFEXITED(status)) {
      ADD_FAILURE() << "child " << fork << " ended by signal "
                    << WTERMSIG(status);
      continue;
    }
    if (WEXITSTATUS(status) != 0 && ++failed <= 5) {
      ADD_FAILURE() << "child " << fork << ": "
                    << ((WEXITSTATUS(status) & 1) ? "not kept " : "")
                    << ((WEXITSTATUS(status) & 2) ? "a slot lost" : "");
    }
  }
  done = true;
  for (std::thread& thread : threads) thread.join();
}

// A zone the reader refuses (a copy of a zone file with bytes past its
// end, which the C library ignores) is answered from localtime_r's probes,
// and that answer is kept: asked again, at the same instant and an hour
// later, no tzset. Sao Paulo in 2020 is the last run of its timeline (no
// change since 2019); Berlin is between two, and at the first second of its
// winter time of 2020 (2020-10-25 01:00 UTC, as zdump gives it), where the
// span the answer is kept over begins.
TEST(PosixZoneCalls, AnAnswerFromProbesIsKept) {
  char folder[] = "/tmp/zone-probed-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  ScopedEnvironment tz("TZ");
  const struct {
    const char* zone;
    time_t instant;
  } cases[] = {
      {"America/Sao_Paulo", 1592000000},  // 2020-06-12
      {"Europe/Berlin", 1592000000},
      {"Europe/Berlin", 1603587600},
  };
  std::vector<std::string> paths;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " at " + std::to_string(c.instant));
    const std::string bytes =
        ReadWhole(std::string("/usr/share/zoneinfo/") + c.zone);
    ASSERT_FALSE(bytes.empty());
    // A file of its own, kept to the end: the C library rereads a zone file
    // only for a new TZ value, and only when its device, inode or
    // modification time differ from the last one's.
    const std::string path =
        std::string(folder) + "/padded" + std::to_string(&c - cases);
    paths.push_back(path);
    ASSERT_TRUE(WriteWhole(path, bytes + std::string(9000, '\n')));
    tz.Set("TZ", path);
    At(c.instant);
    gTzsetCalls = 0;
    At(c.instant);
    At(c.instant + 3600);
    EXPECT_EQ(gTzsetCalls.load(), 0);
  }
  for (const std::string& path : paths) unlink(path.c_str());
  rmdir(folder);
}

// A zone read after another's file was replaced takes the slot that one
// left empty, not a slot a zone is still held in: four copies of a zone
// file, each held in a slot of its own; then one after another replaced (a
// new file renamed over it) and asked for in a new second, each of the
// four in two orders, and none of the other three is read again.
TEST(PosixZoneCalls, AZoneReadTakesTheSlotLeftEmpty) {
  const std::string bytes = ReadWhole("/usr/share/zoneinfo/Europe/Berlin");
  ASSERT_FALSE(bytes.empty());
  char folder[] = "/tmp/zone-empty-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  ScopedEnvironment tz("TZ");
  std::vector<std::string> paths;
  for (int i = 0; i < 4; ++i) {
    paths.push_back(std::string(folder) + "/zone" + std::to_string(i));
    ASSERT_TRUE(WriteWhole(paths.back(), bytes));
  }
  const time_t instant = 1720000000;
  time_t second = 1;  // the second of time() the calls run in: our own
  // The opens of a zone's file that an answer in it makes.
  const auto opens = [&](const std::string& path) {
    tz.Set("TZ", path);
    gOpens = 0;
    gCounted = path.c_str();
    platform::TimeZoneInformation info;
    platform::posix::ZoneAt(instant, &info, second);
    gCounted = nullptr;
    return gOpens.load();
  };
  // Asked in turn until none is read again: each is held, in four slots.
  int reads = 1;
  for (int pass = 0; pass < 8 && reads > 0; ++pass) {
    reads = 0;
    for (const std::string& path : paths) reads += opens(path);
  }
  ASSERT_EQ(reads, 0);
  for (const int replaced : {0, 1, 2, 3, 0, 2, 1, 3}) {
    SCOPED_TRACE(paths[replaced]);
    const std::string copy = paths[replaced] + ".new";
    ASSERT_TRUE(WriteWhole(copy, bytes));
    ASSERT_EQ(rename(copy.c_str(), paths[replaced].c_str()), 0);
    ++second;
    EXPECT_EQ(opens(paths[replaced]), 1);
    for (const std::string& path : paths) EXPECT_EQ(opens(path), 0) << path;
  }
  for (const std::string& path : paths) unlink(path.c_str());
  rmdir(folder);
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
