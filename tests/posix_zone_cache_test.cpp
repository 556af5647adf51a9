// The POSIX layer's zone answers as kept and shared: kept answers against
// fresh ones, over zone files of our own made with zic at test time
// (stretches of a few days or hours, negative daylight time, edges of the
// year's window) and real zones with a clock that goes back; the TZ value
// as the key; a changed TZ and a replaced zone file, named by TZ or
// /etc/localtime, showing; threads asking together; and Windows' answers
// at fixed instants.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/posix/posix_platform.h"
#include "platform/posix/zone_source.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/utc.h"
#include "tests/support/whole_file.h"
#include "tests/support/zic_source.h"
#include "tests/support/zone_answer.h"
#include "tests/support/zone_delta.h"

namespace {

using platform::DWORD;
using platform::TimeZoneInformation;

constexpr time_t kDay = 86400;
constexpr time_t kYear = 365 * kDay;

// Moves a file's modification time `seconds` ahead of now, so that a
// rewrite within the same second shows.
bool Touch(const std::string& path, time_t seconds) {
  timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) + seconds, 0}};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

// Waits for the next second of time(): a replaced zone file shows from
// then on, at the latest.
void NextSecond() {
  const time_t now = time(nullptr);
  while (time(nullptr) == now) usleep(5000);
}

// Sets a file's modification time to a second and nanoseconds of our own.
bool SetModified(const std::string& path, time_t seconds, long nanoseconds) {
  timespec times[2] = {{0, UTIME_OMIT}, {seconds, nanoseconds}};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

// Every answer, whatever was kept before it, equals the fresh one, and its
// offset is the C library's.
class KeptAgainstFresh {
 public:
  KeptAgainstFresh(ScopedEnvironment* tz, std::string zone,
                   std::vector<time_t> instants)
      : tz_(tz), zone_(std::move(zone)), instants_(std::move(instants)) {
    for (const time_t t : instants_) fresh_[t] = FreshAt(tz_, zone_, t);
  }
  const Zone& Fresh(time_t t) const { return fresh_.at(t); }

  // Asks for each instant in turn, in the zone.
  void Walk(const std::vector<time_t>& order) {
    tz_->Set("TZ", zone_);
    for (const time_t t : order) {
      if (!fresh_.count(t)) fresh_[t] = FreshAt(tz_, zone_, t);
      const Zone kept = At(t);
      tm local;
      ASSERT_TRUE(localtime_r(&t, &local));
      if (kept == fresh_[t] && DeltaOf(kept) == local.tm_gmtoff) continue;
      if (++faults_ <= 10) {
        ADD_FAILURE() << zone_ << " at " << t << ", after " << previous_ << ": "
                      << kept << ", fresh " << fresh_[t] << ", tm_gmtoff "
                      << local.tm_gmtoff;
      }
      previous_ = t;
    }
  }
  // Forwards, backwards, and from each instant to others around it.
  void AllWalks() {
    Walk(instants_);
    Walk({instants_.rbegin(), instants_.rend()});
    std::vector<time_t> jumps;
    for (size_t i = 0; i < instants_.size(); i += 3) {
      const time_t t = instants_[i];
      for (const time_t step :
           {-38 * kDay, -32 * kDay, -31 * kDay, -3 * kDay, -3600L, 3 * kDay,
            31 * kDay, 32 * kDay, 38 * kDay}) {
        jumps.push_back(t);
        jumps.push_back(t + step);
      }
    }
    Walk(jumps);
  }

 private:
  ScopedEnvironment* tz_;
  std::string zone_;
  std::vector<time_t> instants_;
  std::map<time_t, Zone> fresh_;
  int faults_ = 0;
  time_t previous_ = 0;
};

// Zone files of our own, made with zic into a temporary directory.
class ZicZones : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    directory_ = ZicSourceFolder("/tmp/zonesXXXXXX",
                                 std::string(kSource) + GeneratedSource());
    ASSERT_FALSE(directory_.empty());
    const std::string source = directory_ + "/zones.zi";
    const std::string command = "zic -d " + directory_ + " " + source + " 2>&1";
    ASSERT_EQ(system(command.c_str()), 0) << command;
  }
  static void TearDownTestSuite() {
    EXPECT_EQ(system(("rm -rf " + directory_).c_str()), 0);
  }
  static std::string Path(const char* name) { return directory_ + "/" + name; }

  // Every change from 2029 to 2033, a second either side of it and of one
  // and two years either side of it, and every twelve hours from December
  // 2028 to August 2031.
  static std::vector<time_t> InstantsAround() {
    std::set<time_t> instants;
    for (const time_t change :
         ChangesOf(Utc(2029, 1, 1, 0), Utc(2033, 1, 1, 0))) {
      for (const time_t edge : {change - 2 * kYear, change - kYear, change,
                                change + kYear, change + 2 * kYear}) {
        instants.insert({edge - 1, edge});
      }
    }
    for (time_t t = Utc(2028, 12, 1, 0); t < Utc(2031, 9, 1, 0);
         t += 12 * 3600) {
      instants.insert(t);
    }
    return {instants.begin(), instants.end()};
  }

  // The probes' grid: multiples of a week since the epoch.
  static constexpr time_t kStep = 7 * kDay;
  // The grid point at or before an instant.
  static time_t GridPoint(time_t instant) { return instant / kStep * kStep; }
  // The grid points the zones of GeneratedSource start or end next to.
  static time_t GridAfter() { return GridPoint(Utc(2031, 6, 1, 0)); }
  static time_t GridBefore() { return GridPoint(Utc(2029, 1, 1, 0)); }
  // Test/Crowded's instant: two years and 31 days after a grid point.
  static time_t Crowded() {
    return GridPoint(Utc(2029, 6, 1, 0)) + 2 * kYear + 31 * kDay;
  }

  // An instant as zic's UNTIL column spells it, in UTC.
  static std::string Until(time_t instant) {
    tm utc;
    gmtime_r(&instant, &utc);
    char text[64];
    strftime(text, sizeof text, "%Y %b %d %H:%M:%Su", &utc);
    return text;
  }

  // Zones whose changes depend on the instants the test computes:
  //   Test/Dense        a change every three days through 2030 and 2031,
  //                     each to an offset of its own, every other one a
  //                     daylight stretch: far more changes than a year and
  //                     a month either side of an instant holds;
  //   Test/GridAfter    a summer from an hour past GridAfter();
  //   Test/GridBefore   a summer ending an hour before GridBefore();
  //   Test/Crowded      seen from Crowded(), whose probes start two years
  //                     and 31 days before it: a change three days after that
  //                     start, then none until ten days after the instant,
  //                     then a change every two days, each to an offset of
  //                     its own, 126 in all, and a summer right after. The
  //                     instant's probes hold the first of these changes
  //                     but not the summer; those of an instant a week
  //                     later, which start past that first change, hold
  //                     the summer too.
  static std::string GeneratedSource() {
    std::string source =
        "Zone Test/Dense 0:00 - XST " + Until(Utc(2030, 1, 1, 0)) + "\n";
    for (int i = 0; i < 240; ++i) {
      const int minutes = 2 * i + 1;
      char line[128];
      snprintf(line, sizeof line, "\t-%d:%02d %s %s %s\n", minutes / 60,
               minutes % 60, i % 2 ? "1:00" : "-", i % 2 ? "XDT" : "XST",
               Until(Utc(2030, 1, 4, 0) + i * 3 * kDay).c_str());
      source += line;
    }
    source += "\t0:00 - XST\n";
    source += "Zone Test/GridAfter 0:00 - XST " + Until(GridAfter() + 3600) +
              "\n\t0:00 1:00 XDT " + Until(GridAfter() + 30 * kDay) +
              "\n\t0:00 - XST\n";
    source += "Zone Test/GridBefore 0:00 - XST " +
              Until(GridBefore() - 30 * kDay) + "\n\t0:00 1:00 XDT " +
              Until(GridBefore() - 3600) + "\n\t0:00 - XST\n";
    const time_t crowded = Crowded();
    source += "Zone Test/Crowded 0:30 - XST " +
              Until(crowded - 2 * kYear - 28 * kDay) + "\n";
    for (int i = 0; i < 126; ++i) {
      char line[128];
      snprintf(line, sizeof line, "\t-0:%02d - XST %s\n", i % 59 + 1,
               Until(crowded + (10 + 2 * (i + 1)) * kDay).c_str());
      // From ten days after the instant, in turn one minute to 59 minutes
      // west.
      source += i == 0
                    ? "\t0:00 - XST " + Until(crowded + 10 * kDay) + "\n" + line
                    : line;
    }
    source +=
        "\t0:00 1:00 XDT " + Until(crowded + 292 * kDay) + "\n\t0:00 - XST\n";
    return source;
  }

  static const char* const kSource;
  static std::string directory_;
  ScopedEnvironment tz_{"TZ"};
};
std::string ZicZones::directory_;

// Abbreviations of three letters: the footer's POSIX TZ string needs them.
const char* const ZicZones::kSource = R"(
# A summer that begins after a 32-bit time_t ends: in the file's 64-bit
# data alone.
Zone Test/After2038 0:00 - XST 2038 Mar 1 0:00u
	0:00 1:00 XDT 2038 Oct 1 0:00u
	0:00 - XST
# Negative daylight time in the spring of 2037 and never again: the year
# after a 32-bit time_t's end has none, though the year before has.
Zone Test/Negative2037 1:00 - XST 2037 Mar 1 0:00u
	1:00 -1:00 XNT 2037 Apr 1 0:00u
	1:00 - XST
# A summer of three days and one of five, shorter than the probe step.
Zone Test/ThreeDay 0:00 - XST 2030 Apr 10 0:00u
	0:00 1:00 XDT 2030 Apr 13 0:00u
	0:00 - XST 2030 Jun 2 12:00u
	0:00 1:00 XDT 2030 Jun 7 12:00u
	0:00 - XST
# A summer of one day, and a base offset one hour lower for one day.
Zone Test/OneDay 2:00 - XST 2030 May 5 0:00u
	2:00 1:00 XDT 2030 May 6 0:00u
	2:00 - XST 2030 Aug 8 3:00u
	1:00 - XST 2030 Aug 9 3:00u
	2:00 - XST
# Ten hours ahead for two days, then a summer of six hours a month later:
# stretches a clock going back passes over.
Zone Test/Gap -5:00 - XST 2030 Oct 1 0:00u
	5:00 - XST 2030 Oct 3 0:00u
	-5:00 - XST 2030 Nov 2 0:00u
	-5:00 1:00 XDT 2030 Nov 2 6:00u
	-5:00 - XST
# One summer, from 2030-03-01 to 2030-09-01.
Zone Test/Edges 0:00 - XST 2030 Mar 1 0:00u
	0:00 1:00 XDT 2030 Sep 1 0:00u
	0:00 - XST
# The same stretch as negative daylight time, below the standard +01.
Zone Test/Negative 1:00 - XST 2030 Mar 1 0:00u
	1:00 -1:00 XWT 2030 Sep 1 0:00u
	1:00 - XST
# Negative daylight time for 801 days: in its middle no standard time lies
# within a year of the instant, and it is still the same run.
Zone Test/LongNegative 1:00 - XST 2030 Mar 1 0:00u
	1:00 -1:00 XWT 2032 May 10 0:00u
	1:00 - XST
# A summer of one day around 2030-04-11 00:00 UTC, a multiple of the week
# since the epoch, where a probe sees it; then one two hours ahead.
Zone Test/TwoSummers 0:00 - XST 2030 Apr 10 12:00u
	0:00 1:00 XDT 2030 Apr 11 12:00u
	0:00 - XST 2030 May 1 0:00u
	0:00 2:00 XDT 2030 May 6 0:00u
	0:00 - XST
# A summer of ten days, long enough for probes a week apart.
Zone Test/TenDay 0:00 - XST 2030 Apr 7 0:00u
	0:00 1:00 XDT 2030 Apr 17 0:00u
	0:00 - XST
# Down from +03 to a standard +01 with a summer at +02, which is lower than
# the +03 before it but no negative daylight time.
Zone Test/Down 3:00 - XST 2030 Jan 1 0:00u
	1:00 - XST 2030 Apr 1 0:00u
	1:00 1:00 XDT 2030 Oct 1 0:00u
	1:00 - XST
# The zone's last change: a summer of one day, two hours ahead, between two
# probes.
Zone Test/LastSummer 0:00 - XST 2030 Apr 13 0:00u
	0:00 2:00 XDT 2030 Apr 14 0:00u
	0:00 - XST
# One summer before 1970, ending three days after a multiple of the week.
Zone Test/Old 0:00 - XST 1966 Apr 1 0:00u
	0:00 1:00 XDT 1966 Oct 2 0:00u
	0:00 - XST
# A change every month from 1900 to 2037: a file beyond what the reader
# holds, which the C library reads all the same.
Rule Big	1900	2037	-	Jan	15	0:00u	1:00	D
Rule Big	1900	2037	-	Feb	15	0:00u	0	S
Rule Big	1900	2037	-	Mar	15	0:00u	1:00	D
Rule Big	1900	2037	-	Apr	15	0:00u	0	S
Rule Big	1900	2037	-	May	15	0:00u	1:00	D
Rule Big	1900	2037	-	Jun	15	0:00u	0	S
Rule Big	1900	2037	-	Jul	15	0:00u	1:00	D
Rule Big	1900	2037	-	Aug	15	0:00u	0	S
Rule Big	1900	2037	-	Sep	15	0:00u	1:00	D
Rule Big	1900	2037	-	Oct	15	0:00u	0	S
Rule Big	1900	2037	-	Nov	15	0:00u	1:00	D
Rule Big	1900	2037	-	Dec	15	0:00u	0	S
Zone Test/Large 0:00 Big X%sT
# As large, with a day at +03 between two probes.
Zone Test/LargeShort 0:00 Big X%sT 2030 Apr 16 0:00u
	3:00 - XHT 2030 Apr 17 0:00u
	0:00 Big X%sT
# Flagged at +00 from 2028 on but for one day at +01, between two probes.
Zone Test/Flagged 0:00 - XST 2028 Jan 1 0:00u
	-1:00 1:00 XDT 2030 Apr 13 0:00u
	1:00 - XST 2030 Apr 14 0:00u
	-1:00 1:00 XDT
# Negative daylight time below a standard +01 but for one day at -01,
# between two probes: the flagged +00 is then not negative.
Zone Test/Dip 1:00 - XST 2030 Mar 1 0:00u
	1:00 -1:00 XWT 2030 Apr 12 12:00u
	-1:00 - XLT 2030 Apr 13 12:00u
	1:00 -1:00 XWT 2030 Sep 1 0:00u
	1:00 - XST
)";

TEST_F(ZicZones, KeptAnswersEqualFreshOnes) {
  for (const char* name :
       {"Test/ThreeDay", "Test/OneDay", "Test/Gap", "Test/Edges",
        "Test/Negative", "Test/LongNegative", "Test/TwoSummers", "Test/TenDay",
        "Test/Down", "Test/LastSummer", "Test/Flagged"}) {
    SCOPED_TRACE(name);
    tz_.Set("TZ", Path(name));
    KeptAgainstFresh check(&tz_, Path(name), InstantsAround());
    check.AllWalks();
  }
}

// The flag is the database's own in zones without negative daylight time,
// also within stretches the probes step over.
TEST_F(ZicZones, FlagAndOffsetAreTheCLibrarysInShortStretches) {
  for (const char* name : {"Test/ThreeDay", "Test/OneDay", "Test/Gap",
                           "Test/TwoSummers", "Test/LastSummer"}) {
    SCOPED_TRACE(name);
    tz_.Set("TZ", Path(name));
    const std::vector<time_t> instants = InstantsAround();
    for (const time_t t : instants) {
      const Zone zone = At(t);
      tm local;
      ASSERT_TRUE(localtime_r(&t, &local));
      ASSERT_EQ(DeltaOf(zone), local.tm_gmtoff) << t;
      ASSERT_EQ(FlagOf(zone), local.tm_isdst > 0) << t;
    }
  }
}

// State and biases on each side of every edge the rule has: a run's start
// and end, and a year before the start and after the end.
TEST_F(ZicZones, StateAndBiasesAtTheWindowsEdges) {
  const time_t start = Utc(2030, 3, 1, 0), end = Utc(2030, 9, 1, 0);
  const time_t longEnd = Utc(2032, 5, 10, 0);
  struct Case {
    const char* zone;
    time_t instant;
    Zone expected;
  };
  const Case cases[] = {
      // Standard time, with daylight time within a year of it, or not.
      {"Test/Edges", start - kYear - 1, {0, 0, 0, 0}},
      {"Test/Edges", start - kYear, {1, 0, 0, -60}},
      {"Test/Edges", start - 1, {1, 0, 0, -60}},
      {"Test/Edges", start, {2, 0, 0, -60}},
      {"Test/Edges", end - 1, {2, 0, 0, -60}},
      {"Test/Edges", end, {1, 0, 0, -60}},
      {"Test/Edges", end + kYear - 1, {1, 0, 0, -60}},
      {"Test/Edges", end + kYear, {0, 0, 0, 0}},
      // Daylight time over the run that ends where negative daylight time
      // begins, as far as its part within the year reaches it; after it
      // ends the zone has none.
      {"Test/Negative", start - 2 * kYear - 1, {0, -60, 0, 0}},
      {"Test/Negative", start - 2 * kYear, {2, 0, 0, -60}},
      {"Test/Negative", start - kYear - 1, {2, 0, 0, -60}},
      {"Test/Negative", start - kYear, {2, 0, 0, -60}},
      {"Test/Negative", start - 1, {2, 0, 0, -60}},
      {"Test/Negative", start, {1, 0, 0, -60}},
      {"Test/Negative", end - 1, {1, 0, 0, -60}},
      {"Test/Negative", end, {0, -60, 0, 0}},
      {"Test/Negative", end + kYear, {0, -60, 0, 0}},
      // Negative as a whole, so standard time throughout; in its middle no
      // other offset lies within the year.
      {"Test/LongNegative", start + kYear - 1, {1, 0, 0, -60}},
      {"Test/LongNegative", start + kYear, {0, 0, 0, 0}},
      {"Test/LongNegative", longEnd - kYear - 1, {0, 0, 0, 0}},
      {"Test/LongNegative", longEnd - kYear, {1, 0, 0, -60}},
      // The summer of ten days is daylight time within the year.
      {"Test/TenDay", Utc(2030, 3, 1, 0), {1, 0, 0, -60}},
      // +03 before a summer at +02 is standard time, with the summer's
      // difference to it; the summer's standard offset is the +01 after.
      {"Test/Down", Utc(2029, 12, 15, 0), {1, -180, 0, 60}},
      {"Test/Down", Utc(2030, 7, 1, 0), {2, -60, 0, -60}},
      // A stretch of a day between two probes is seen in the zone's own
      // file: the summer of a day is daylight time over the +00, and the
      // day at +01 among the flagged +00 (negative daylight time below it)
      // is daylight time over it.
      {"Test/LastSummer", Utc(2030, 4, 13, 12), {2, 0, 0, -120}},
      {"Test/Flagged", Utc(2030, 4, 13, 12), {2, 0, 0, -60}},
      // The day at -01 below the flagged +00 is standard time, with the
      // +00 as its daylight time, as the probes, which step over it, see
      // it too.
      {"Test/Dip", Utc(2030, 4, 13, 0), {1, 60, 0, -60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " at " + std::to_string(c.instant));
    // Made from localtime_r's probes too, where runs are longer than the
    // probes' step: each change found to the second.
    const std::string zone = c.zone;
    if (zone == "Test/Edges" || zone == "Test/Negative" ||
        zone == "Test/LongNegative" || zone == "Test/Dip") {
      tz_.Set("TZ", Path(c.zone));
      EXPECT_EQ(FromCLibraryAt(c.instant), c.expected) << "from probes";
    }
    // Fresh, then kept from a day and from a second either side.
    EXPECT_EQ(FreshAt(&tz_, Path(c.zone), c.instant), c.expected);
    for (const time_t near :
         {c.instant - kDay, c.instant + kDay, c.instant - 1, c.instant + 1}) {
      At(near);
      EXPECT_EQ(At(c.instant), c.expected) << "after " << near;
    }
  }
}

// The year ahead of a 32-bit time_t's last second, read from the file's
// 64-bit data on every platform: standard time, with the summer of 2038
// beginning within the year; the same kept from a second before.
TEST_F(ZicZones, TheYearAfterA32BitTimeEndsIsSeen) {
  const time_t last = 2147483647;
  EXPECT_EQ(FreshAt(&tz_, Path("Test/After2038"), last), (Zone{1, 0, 0, -60}));
  At(last - 1);
  EXPECT_EQ(At(last), (Zone{1, 0, 0, -60}));
  // A year before it, the summer is further than a year away.
  EXPECT_EQ(At(last - kYear), (Zone{0, 0, 0, 0}));
  // The year before does not stand for the year after: no negative
  // daylight time lies ahead, so +01 is standard time with none, not
  // daylight time over the +00 of 2037.
  EXPECT_EQ(FreshAt(&tz_, Path("Test/Negative2037"), last),
            (Zone{0, -60, 0, 0}));
  // From localtime_r's probes, which end with a 32-bit time_t, the year
  // before does stand for it: daylight time over the +00 of 2037 there, and
  // as the file reads it where time_t has 64 bits.
  tz_.Set("TZ", Path("Test/Negative2037"));
  EXPECT_EQ(FromCLibraryAt(last),
            sizeof(time_t) < 8 ? (Zone{2, 0, 0, -60}) : (Zone{0, -60, 0, 0}));
}

// A file too large for the reader is answered from localtime_r's probes,
// kept and checked at the instant: the C library's offset and flag.
TEST_F(ZicZones, AFileTooLargeToReadIsAnsweredByTheCLibrary) {
  tz_.Set("TZ", Path("Test/Large"));
  int daylight = 0;
  for (time_t t = Utc(2029, 1, 1, 0); t < Utc(2031, 1, 1, 0); t += 5 * kDay) {
    SCOPED_TRACE(t);
    const Zone answer = At(t);
    tm local;
    ASSERT_TRUE(localtime_r(&t, &local));
    EXPECT_EQ(DeltaOf(answer), local.tm_gmtoff);
    EXPECT_EQ(FlagOf(answer), local.tm_isdst > 0);
    daylight += FlagOf(answer);
  }
  EXPECT_GT(daylight, 50);
  // A day the probes do not see is not answered from the answer kept
  // around it: localtime_r at the instant shows it.
  tz_.Set("TZ", Path("Test/LargeShort"));
  for (const time_t t : {Utc(2030, 4, 15, 12), Utc(2030, 4, 16, 12),
                         Utc(2030, 4, 17, 12), Utc(2030, 4, 16, 13)}) {
    SCOPED_TRACE(t);
    tm local;
    ASSERT_TRUE(localtime_r(&t, &local));
    EXPECT_EQ(DeltaOf(At(t)), local.tm_gmtoff);
  }
}

// More changes within the window than a timeline holds: every answer is
// still the fresh one, with the C library's offset, however the instants
// are visited.
TEST_F(ZicZones, AZoneWithMoreChangesThanATimelineHolds) {
  tz_.Set("TZ", Path("Test/Dense"));
  std::vector<time_t> instants;
  for (time_t t = Utc(2029, 12, 1, 0); t < Utc(2032, 3, 1, 0); t += 36 * 3600) {
    instants.push_back(t);
  }
  KeptAgainstFresh check(&tz_, Path("Test/Dense"), instants);
  check.AllWalks();
}

// An answer made from probes that could not hold every change is not
// kept: a week later, past a change the first probes held, the probes
// reach one change further, a summer within the year.
TEST_F(ZicZones, AnswersFromProbesThatHoldTooFewChangesAreNotKept) {
  const time_t instant = Crowded(), later = instant + 7 * kDay + 3600;
  EXPECT_EQ(FreshAt(&tz_, Path("Test/Crowded"), instant), (Zone{0, 0, 0, 0}));
  EXPECT_EQ(At(later), (Zone{1, 0, 0, -60}));
  EXPECT_EQ(FreshAt(&tz_, Path("Test/Crowded"), later), (Zone{1, 0, 0, -60}));
}

// An answer is kept for at most 31 days either side of its instant, as far
// as its probes reach beyond its year: 31.5 days away, a summer an hour
// past the grid point where its probes ended lies within the year, and the
// answer there is made afresh.
TEST_F(ZicZones, AnswersAMonthAndAHalfDayAwaySeeChangesPastTheGrid) {
  struct Case {
    const char* zone;
    time_t kept;  // asked first; its probes end on a grid point
    time_t instant;
  };
  const time_t after = GridAfter() - kYear - 31 * kDay;
  const time_t before = GridBefore() + kYear + 31 * kDay;
  const Case cases[] = {
      {"Test/GridAfter", after, after + 31 * kDay + 12 * 3600},
      {"Test/GridBefore", before, before - 31 * kDay - 12 * 3600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    // No daylight time within the kept instant's year; the summer within
    // the other's.
    EXPECT_EQ(FreshAt(&tz_, Path(c.zone), c.kept), (Zone{0, 0, 0, 0}));
    EXPECT_EQ(At(c.instant), (Zone{1, 0, 0, -60}));
    EXPECT_EQ(FreshAt(&tz_, Path(c.zone), c.instant), (Zone{1, 0, 0, -60}));
    // Within 31 days the kept answer holds, and is right.
    for (const time_t near : {c.kept + 31 * kDay - 1, c.kept - 31 * kDay}) {
      FreshAt(&tz_, Path(c.zone), c.kept);
      EXPECT_EQ(At(near), (Zone{0, 0, 0, 0})) << near;
    }
  }
}

// Before 1970 too, an answer kept from a month later holds only as far as
// its year reaches: the summer that ended on 1966-10-02 lies within the
// year of 1967-09-30, not of a month later.
TEST_F(ZicZones, KeptAnswersBefore1970) {
  const time_t instant = Utc(1966, 10, 2, 0) + kYear - 2 * kDay;
  EXPECT_EQ(FreshAt(&tz_, Path("Test/Old"), instant + 31 * kDay - 1),
            (Zone{0, 0, 0, 0}));
  EXPECT_EQ(At(instant), (Zone{1, 0, 0, -60}));
}

// The zone an answer is kept for is the whole TZ value, up to the 127
// bytes it keeps: values that differ in their last word alone, each of
// them shorter than a word or exactly 127 bytes, give their own answers
// in turn, as do values one of which begins with the other; a value of 128
// bytes is answered afresh every time. In each pair, both zones have the
// same offset at the instant, without daylight time; only one of them has
// daylight time within the year.
TEST(PosixZone, TheKeptZoneIsTheWholeTzValue) {
  const time_t instant = Utc(2024, 1, 15, 12);
  // A zone file's path of `length` bytes, slashes making up the rest.
  const auto path = [](const std::string& zone, size_t length) {
    const std::string folder = "/usr/share/zoneinfo/";
    return folder + std::string(length - folder.size() - zone.size(), '/') +
           zone;
  };
  struct Case {
    std::string first, second;
    Zone firstAnswer, secondAnswer;
  };
  const Zone unknown{0, 0, 0, 0}, standard{1, 0, 0, -60};
  const Zone unknownEast{0, -60, 0, 0}, standardEast{1, -60, 0, -60};
  const Zone unknownWest{0, 300, 0, 0}, standardWest{1, 300, 0, -60};
  const Case cases[] = {
      {"UTC0", "XST0XDT", unknown, standard},  // one word each
      {"XST0XDT", "UTC0", standard, unknown},
      // The second a prefix of the first, within one word.
      {"EST5EDT", "EST5", standardWest, unknownWest},
      {path("Africa/Tunis", 127), path("Africa/Ceuta", 127), unknownEast,
       standardEast},
      {path("Africa/Ceuta", 127), path("Africa/Tunis", 127), standardEast,
       unknownEast},
      {path("Africa/Tunis", 128), path("Africa/Ceuta", 128), unknownEast,
       standardEast},
      {path("Africa/Tunis", 126), path("Africa/Ceuta", 128), unknownEast,
       standardEast},
  };
  ScopedEnvironment tz("TZ");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " then " + c.second);
    for (int round = 0; round < 2; ++round) {
      tz.Set("TZ", c.first);
      EXPECT_EQ(At(instant), c.firstAnswer);
      EXPECT_EQ(At(instant + 3600), c.firstAnswer);
      tz.Set("TZ", c.second);
      EXPECT_EQ(At(instant), c.secondAnswer);
      EXPECT_EQ(At(instant + 3600), c.secondAnswer);
    }
  }
}

// The offset and the flag are the same at every instant of a run of one
// offset and flag, whatever the instant's distance from the runs around it:
// at its first second, an hour, three and four hours in, its middle and
// last second, and daily. For a yearly rule, every bias is too. Among them
// a daylight time five hours behind standard time for a few days each
// January: the standard run after it is daylight time throughout.
TEST(PosixZone, TheAnswerIsTheSameAtEveryInstantOfARun) {
  const struct {
    const char* zone;
    bool rule;  // every bias the same too
  } zones[] = {
      {"IRY+03NHN08,M1.3.2/10:00,J22", true},
      {"IST-1GMT0,M10.5.0,M3.5.0/1", true},
      {"EST5EDT,M3.2.0,M11.1.0", true},
      {"Europe/Dublin", false},
      {"Africa/Casablanca", false},
      {"America/New_York", false},
  };
  ScopedEnvironment tz("TZ");
  for (const auto& z : zones) {
    SCOPED_TRACE(z.zone);
    tz.Set("TZ", z.zone);
    const std::vector<time_t> changes =
        ChangesOf(Utc(2022, 1, 1, 0), Utc(2027, 1, 1, 0));
    ASSERT_GT(changes.size(), 3u);
    int faults = 0;
    for (size_t i = 0; i + 1 < changes.size(); ++i) {
      const time_t start = changes[i], end = changes[i + 1];
      std::vector<time_t> instants = {start,
                                      start + 3600,
                                      start + 3 * 3600,
                                      start + 4 * 3600,
                                      start + (end - start) / 2,
                                      end - 1};
      for (time_t t = start + kDay; t < end; t += kDay) instants.push_back(t);
      const Zone first = FreshAt(&tz, z.zone, start);
      for (const time_t t : instants) {
        if (t >= end) continue;
        const Zone fresh = FreshAt(&tz, z.zone, t);
        const bool same = z.rule ? fresh == first
                                 : DeltaOf(fresh) == DeltaOf(first) &&
                                       FlagOf(fresh) == FlagOf(first);
        if (!same && ++faults <= 5) {
          ADD_FAILURE() << "run from " << start << ": " << first << ", at " << t
                        << ": " << fresh;
        }
      }
    }
  }
  // The run of standard time from 2024-01-22 10:00 UTC, at -03: daylight
  // time over the -08 of each January, from its first second.
  tz.Set("TZ", "IRY+03NHN08,M1.3.2/10:00,J22");
  for (const time_t t : {Utc(2024, 1, 22, 10), Utc(2024, 1, 22, 13),
                         Utc(2024, 1, 22, 14), Utc(2024, 7, 1, 0)}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(FreshAt(&tz, "IRY+03NHN08,M1.3.2/10:00,J22", t),
              (Zone{2, 480, 0, -300}));
  }
}

// A host clock that goes back: answers kept from later instants, in zones
// whose changes lie a year and a month apart.
TEST(PosixZone, KeptAnswersHoldWhenTheClockGoesBack) {
  ScopedEnvironment tz("TZ");
  // Fiji kept no summer time in 2021-22, and had some within the year
  // before: standard time on 2022-01-15, also after an answer kept from
  // 2022-02-15, which needs the changes of 396 days before it.
  tz.Set("TZ", "Pacific/Fiji");
  At(1644926400);
  EXPECT_EQ(At(1642248000), (Zone{1, -720, 0, -60}));
  for (const char* name :
       {"Pacific/Fiji", "America/New_York", "Australia/Sydney",
        "Africa/Casablanca", "Europe/Dublin", "America/Santiago",
        "America/Scoresbysund", "Asia/Almaty"}) {
    SCOPED_TRACE(name);
    std::vector<time_t> instants;
    for (time_t t = Utc(2019, 1, 1, 0); t < Utc(2025, 1, 1, 0);
         t += 10 * kDay) {
      instants.push_back(t);
    }
    // Also before 1970, where instants are negative.
    for (time_t t = Utc(1966, 1, 1, 0); t < Utc(1969, 1, 1, 0);
         t += 10 * kDay) {
      instants.push_back(t);
    }
    std::sort(instants.begin(), instants.end());
    KeptAgainstFresh check(&tz, name, instants);
    check.AllWalks();
  }
}

// A changed TZ shows at the very next call, with no tzset between. A zone
// file that TZ names and that is replaced (renamed over, as installers do,
// also by a file of the same modification time; rewritten in place, also
// within the same second of its modification time; or removed) shows from
// the next second of time() on, with TZ
// unchanged; the C library shows it only once the value changes. Each
// answer is asked twice, so that the second is the kept one, and the C
// library, told, agrees.
TEST(PosixZone, AChangedTzOrZoneFileShowsAtTheNextCall) {
  const time_t instant = Utc(2024, 1, 15, 12);
  const Zone berlin{1, -60, 0, -60}, tokyo{0, -540, 0, 0};
  const Zone newYork{1, 300, 0, -60}, utc{0, 0, 0, 0};
  ScopedEnvironment tz("TZ");
  const auto kept = [&](const Zone& expected) {
    EXPECT_EQ(At(instant), expected);
    EXPECT_EQ(At(instant + 60), expected);
  };
  const auto twice = [&](const Zone& expected) {
    kept(expected);
    tzset();
    tm local;
    ASSERT_TRUE(localtime_r(&instant, &local));
    EXPECT_EQ(local.tm_gmtoff, DeltaOf(expected));
  };
  // TZ alone changed, the C library not told.
  tz.Set("TZ", "Europe/Berlin");
  EXPECT_EQ(At(instant), berlin);
  setenv("TZ", "Asia/Tokyo", 1);
  twice(tokyo);
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  twice(newYork);
  setenv("TZ", "Europe/Berlin", 1);
  twice(berlin);

  const std::string berlinBytes =
      ReadWhole("/usr/share/zoneinfo/Europe/Berlin");
  const std::string tokyoBytes = ReadWhole("/usr/share/zoneinfo/Asia/Tokyo");
  const std::string yorkBytes =
      ReadWhole("/usr/share/zoneinfo/America/New_York");
  ASSERT_FALSE(berlinBytes.empty());
  ASSERT_FALSE(tokyoBytes.empty());
  ASSERT_FALSE(yorkBytes.empty());
  char folder[] = "/tmp/zone-replaced-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string zone = std::string(folder) + "/zone";
  const std::string next = std::string(folder) + "/next";
  for (const char* prefix : {"", ":"}) {
    SCOPED_TRACE(std::string("TZ=") + prefix + zone);
    const std::string value = prefix + zone;
    const auto reset = [&] {
      // The C library told of the other value too, so that it looks again.
      tz.Set("TZ", "UTC0");
      At(instant);
      setenv("TZ", value.c_str(), 1);
    };
    ASSERT_TRUE(WriteWhole(zone, berlinBytes));
    reset();
    twice(berlin);
    // Renamed over: another inode.
    ASSERT_TRUE(WriteWhole(next, tokyoBytes));
    ASSERT_EQ(rename(next.c_str(), zone.c_str()), 0);
    NextSecond();
    kept(tokyo);
    reset();
    twice(tokyo);
    // Rewritten in place: the same inode, another modification time.
    ASSERT_TRUE(WriteWhole(zone, yorkBytes));
    ASSERT_TRUE(Touch(zone, 60));
    NextSecond();
    kept(newYork);
    reset();
    twice(newYork);
    // Rewritten in place within the same second of its modification time:
    // its nanoseconds alone differ.
    const time_t stamp = time(nullptr) + 120;
    ASSERT_TRUE(SetModified(zone, stamp, 1000));
    NextSecond();
    kept(newYork);
    ASSERT_TRUE(WriteWhole(zone, berlinBytes));
    ASSERT_TRUE(SetModified(zone, stamp, 2000));
    NextSecond();
    kept(berlin);
    // Renamed over by a file of the same modification time: its inode
    // alone differs.
    ASSERT_TRUE(WriteWhole(next, tokyoBytes));
    ASSERT_TRUE(SetModified(next, stamp, 2000));
    ASSERT_EQ(rename(next.c_str(), zone.c_str()), 0);
    NextSecond();
    kept(tokyo);
    // Gone: TZ is then the rule of that name, which has none (UTC).
    ASSERT_EQ(unlink(zone.c_str()), 0);
    NextSecond();
    kept(utc);
    reset();
    twice(utc);
  }
  rmdir(folder);
}

// With TZ unset the zone is /etc/localtime's: replaced (renamed over,
// rewritten in place, made a link to another zone) or removed (UTC), it
// shows from the next second of time() on, as the C library's tzset shows
// it. TZ=":" names nothing, opens no file and is UTC whatever
// /etc/localtime is. The test's own /etc is mounted over the real one in a
// mount namespace of a child process, so nothing of the machine's changes.
TEST(PosixZone, AReplacedLocaltimeShowsAtTheNextCall) {
  char folder[] = "/tmp/zone-etc-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string localtime = std::string(folder) + "/localtime";
  const std::string next = std::string(folder) + "/next";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(folder, "/etc", nullptr, MS_BIND, nullptr) != 0) {
      _exit(3);
    }
    int faults = 0;
    const time_t instant = Utc(2024, 1, 15, 12);
    const auto expect = [&](const char* what, long delta) {
      NextSecond();
      for (int i = 0; i < 2; ++i) {
        const Zone answer = At(instant + i);
        if (DeltaOf(answer) == delta) continue;
        ++faults;
        fprintf(stderr, "%s: delta %ld, not %ld\n", what, DeltaOf(answer),
                delta);
      }
      tzset();
      tm local;
      if (!localtime_r(&instant, &local) || local.tm_gmtoff != delta) {
        ++faults;
        fprintf(stderr, "%s: the C library says %ld\n", what,
                static_cast<long>(local.tm_gmtoff));
      }
    };
    unsetenv("TZ");
    const std::string zones = "/usr/share/zoneinfo/";
    bool made = WriteWhole(localtime, ReadWhole(zones + "Europe/Berlin"));
    expect("Berlin", 3600);
    setenv("TZ", ":", 1);
    expect("TZ=\":\" over Berlin", 0);
    unsetenv("TZ");
    expect("Berlin again", 3600);
    made = made && WriteWhole(next, ReadWhole(zones + "Asia/Tokyo")) &&
           rename(next.c_str(), localtime.c_str()) == 0;
    expect("Tokyo, renamed over", 9 * 3600);
    made = made &&
           WriteWhole(localtime, ReadWhole(zones + "America/New_York")) &&
           Touch(localtime, 60);
    expect("New York, rewritten", -5 * 3600);
    made = made && unlink(localtime.c_str()) == 0;
    expect("none", 0);
    made = made &&
           symlink((zones + "Asia/Kolkata").c_str(), localtime.c_str()) == 0;
    expect("a link to Kolkata", 5 * 3600 + 1800);
    _exit(made ? (faults ? 1 : 0) : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  unlink(localtime.c_str());
  rmdir(folder);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  if (WEXITSTATUS(status) == 3) {
    GTEST_SKIP() << "no mount namespace can be made here";
  }
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: a file could not be written";
}

// Threads asking at once, each zone in turn, after as many other zones as
// are kept: each round's first calls race to read the zone into the slots
// of the others, while other threads hold or write the rest; and instants
// 37 days apart, so that the kept answer misses and is written over and
// over.
// Every answer is the one a single thread gets.
TEST(PosixZone, ThreadsAskingTogetherGetTheAnswersOfOne) {
  const char* zones[] = {"Europe/Berlin",    "Asia/Tokyo",
                         "America/Santiago", "Europe/Dublin",
                         "Australia/Sydney", "EST5EDT,M3.2.0,M11.1.0",
                         "Africa/Casablanca"};
  std::vector<time_t> instants;
  for (int i = 0; i < 40; ++i)
    instants.push_back(Utc(2020, 1, 1) + i * 37 * kDay);
  // Eight threads each ask at every instant five times, while `meanwhile`
  // runs, and get the expected answers.
  const auto AskTogether = [](const std::vector<time_t>& at,
                              const std::vector<Zone>& expected,
                              const auto& meanwhile) {
    std::vector<int> faults(8, 0);
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (size_t t = 0; t < faults.size(); ++t) {
      threads.emplace_back([&, t] {
        for (int pass = 0; pass < 5; ++pass) {
          for (size_t i = 0; i < at.size(); ++i) {
            const size_t k = (i + t * 5) % at.size();
            if (!(At(at[k]) == expected[k])) ++faults[t];
          }
        }
      });
    }
    std::thread other([&] {
      while (!done.load()) meanwhile();
    });
    for (std::thread& thread : threads) thread.join();
    done = true;
    other.join();
    for (size_t t = 0; t < faults.size(); ++t) {
      EXPECT_EQ(faults[t], 0) << "thread " << t;
    }
  };
  ScopedEnvironment tz("TZ");
  for (int round = 0; round < 3; ++round) {
    for (const char* zone : zones) {
      SCOPED_TRACE(zone);
      tz.Set("TZ", zone);
      std::vector<Zone> expected;
      for (const time_t instant : instants) expected.push_back(At(instant));
      // As many other zones as are kept, in between, so that the threads
      // find this one neither kept nor read, and race to read it.
      for (const char* other : {"UTC0", "AST-1", "BST-2", "CST-3"}) {
        tz.Set("TZ", other);
        At(instants[0]);
      }
      tz.Set("TZ", zone);
      AskTogether(instants, expected, [] {});
    }
  }

  // A zone file renamed over again and again while the threads ask (the
  // same zone each time): every call finds another file, and reads it
  // into a slot while other threads hold theirs.
  const std::string bytes = ReadWhole("/usr/share/zoneinfo/Europe/Berlin");
  ASSERT_FALSE(bytes.empty());
  char folder[] = "/tmp/zone-threads-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string zone = std::string(folder) + "/zone";
  const std::string next = std::string(folder) + "/next";
  ASSERT_TRUE(WriteWhole(zone, bytes));
  tz.Set("TZ", "Europe/Berlin");
  std::vector<Zone> expected;
  for (const time_t instant : instants) expected.push_back(At(instant));
  tz.Set("TZ", zone);
  AskTogether(instants, expected, [&] {
    if (WriteWhole(next, bytes)) rename(next.c_str(), zone.c_str());
  });
  unlink(zone.c_str());
  rmdir(folder);
}

// Threads asking while another changes TZ, by putenv, among more zones
// than are kept: calls read zones into slots while other threads hold
// theirs, and a slot is written only when no thread holds it (a race the
// thread sanitizer sees). Every answer is the one its zone gives alone.
TEST(PosixZone, ThreadsAskingWhileTzChangesGetTheirZonesAnswers) {
  static char values[][32] = {"TZ=Europe/Berlin",    "TZ=Asia/Tokyo",
                              "TZ=America/Santiago", "TZ=Europe/Dublin",
                              "TZ=Australia/Sydney", "TZ=Africa/Casablanca"};
  constexpr size_t kZones = sizeof values / sizeof values[0];
  std::vector<time_t> instants;
  for (int i = 0; i < 12; ++i) {
    instants.push_back(Utc(2021, 1, 1) + i * 37 * kDay);
  }
  ScopedEnvironment tz("TZ");
  std::vector<std::set<long>> deltas(instants.size());
  for (size_t z = 0; z < kZones; ++z) {
    tz.Set("TZ", values[z] + 3);
    for (size_t i = 0; i < instants.size(); ++i) {
      deltas[i].insert(DeltaOf(At(instants[i])));
    }
  }
  std::atomic<bool> done{false};
  std::vector<int> faults(8, 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < faults.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int pass = 0; pass < 300; ++pass) {
        const size_t i = (pass + t) % instants.size();
        if (!deltas[i].count(DeltaOf(At(instants[i])))) ++faults[t];
      }
    });
  }
  std::thread changer([&] {
    for (size_t k = 0; !done.load(); ++k) {
      putenv(values[k % kZones]);
      std::this_thread::yield();
    }
  });
  for (std::thread& thread : threads) thread.join();
  done = true;
  changer.join();
  for (size_t t = 0; t < faults.size(); ++t) {
    EXPECT_EQ(faults[t], 0) << "thread " << t;
  }
}

TEST(PosixTimeZone, AnswersAsWindowsDoesAtFixedInstants) {
  struct Case {
    const char* zone;
    time_t instant;
    DWORD state;  // 0 no daylight time around then, 1 standard, 2 daylight
    long bias, daylightBias;
  };
  const Case cases[] = {
      {"America/New_York", Utc(2025, 1, 15), 1, 300, -60},
      {"America/New_York", Utc(2025, 7, 15), 2, 300, -60},
      // One second either side of 2024-03-10 02:00 EST.
      {"America/New_York", Utc(2024, 3, 10, 6, 59, 59), 1, 300, -60},
      {"America/New_York", Utc(2024, 3, 10, 7, 0, 0), 2, 300, -60},
      {"Australia/Sydney", Utc(2025, 1, 15), 2, -600, -60},
      {"Australia/Sydney", Utc(2025, 7, 15), 1, -600, -60},
      // A 30-minute shift, and a two-hour one.
      {"Australia/Lord_Howe", Utc(2025, 1, 15), 2, -630, -30},
      {"Australia/Lord_Howe", Utc(2025, 7, 15), 1, -630, -30},
      {"Antarctica/Troll", Utc(2025, 7, 15), 2, 0, -120},
      {"Antarctica/Troll", Utc(2025, 1, 15), 1, 0, -120},
      // The zone database calls Dublin's winter time daylight time.
      {"Europe/Dublin", Utc(2025, 1, 15), 1, 0, -60},
      {"Europe/Dublin", Utc(2025, 7, 15), 2, 0, -60},
      {"Europe/Berlin", Utc(2025, 7, 15), 2, -60, -60},
      {"Asia/Kolkata", Utc(2025, 1, 15), 0, -330, 0},
      {"Asia/Kathmandu", Utc(2025, 7, 15), 0, -345, 0},
      {"UTC", Utc(2025, 1, 15), 0, 0, 0},
      {"EST5EDT,M3.2.0,M11.1.0", Utc(2025, 7, 15), 2, 300, -60},
      // One-off changes of the base offset are not daylight time: Almaty
      // leaves +06 for good on 2024-03-01, Chihuahua stays at -06 after
      // its last summer.
      {"Asia/Almaty", Utc(2024, 1, 15), 0, -360, 0},
      {"America/Chihuahua", Utc(2022, 11, 15), 0, 360, 0},
      // Scoresbysund's -01 became summer time over a new -02 in 2024.
      {"America/Scoresbysund", Utc(2024, 7, 15), 2, 120, -60},
      {"America/Scoresbysund", Utc(2024, 12, 15), 1, 120, -60},
      // Casablanca's +01 alternates with Ramadan's +00, whenever that is,
      // also in the years whose 1 January falls in Ramadan.
      {"Africa/Casablanca", Utc(2026, 6, 15), 2, 0, -60},
      {"Africa/Casablanca", Utc(2030, 6, 15), 2, 0, -60},
      {"Africa/Casablanca", Utc(2031, 6, 15), 2, 0, -60},
      {"Africa/Casablanca", Utc(2033, 6, 15), 2, 0, -60},
      // Three offsets in 2010: -07 until April, then -05 and -06.
      {"America/Bahia_Banderas", Utc(2010, 7, 15), 2, 360, -60},
      {"America/Bahia_Banderas", Utc(2010, 11, 15), 1, 360, -60},
      // Chile kept summer time from September 2014 to May 2016, and
      // Turkey its summer offset from September 2016: daylight time to the
      // end, whether or not a lower offset follows within the year.
      {"America/Santiago", Utc(2014, 12, 15), 2, 240, -60},
      {"Europe/Istanbul", Utc(2016, 7, 15), 2, -120, -60},
      // Casey's moves between +08 and +11 are no daylight time.
      {"Antarctica/Casey", Utc(2021, 1, 15), 0, -660, 0},
      // Scoresbysund's flag turns on at 2024-03-31 01:00 UTC with no
      // change of offset (-01 becomes summer time over the new -02).
      {"America/Scoresbysund", Utc(2024, 3, 30, 1, 0, 0), 1, 60, -60},
      {"America/Scoresbysund", Utc(2024, 3, 31, 0, 59, 59), 1, 60, -60},
      {"America/Scoresbysund", Utc(2024, 3, 31, 1, 0, 0), 2, 120, -60},
      // Yukon's last summer ends in a standard time at the same offset.
      {"America/Whitehorse", Utc(2020, 7, 15), 2, 480, -60},
      // Namibia's winters were negative daylight time until 2017; from
      // then on the zone has no daylight time.
      {"Africa/Windhoek", Utc(2016, 7, 15), 1, -60, -60},
      {"Africa/Windhoek", Utc(2016, 12, 15), 2, -60, -60},
      {"Africa/Windhoek", Utc(2018, 7, 15), 0, -120, 0},
      // Fiji kept no summer time in 2021-22, nor in 2022-23.
      {"Pacific/Fiji", 1642248000, 1, -720, -60},
      {"Pacific/Fiji", 1644926400, 0, -720, 0},
      // Up to the last second a 32-bit time_t holds (armhf), whose year
      // ahead is in the zone files' 64-bit data alone: the southern
      // summers that began in 2037, and Casablanca's +01 between the
      // Ramadans of 2037 and 2038.
      {"Europe/Berlin", Utc(2037, 7, 15), 2, -60, -60},
      {"Europe/Berlin", Utc(2038, 1, 19, 3, 14, 7), 1, -60, -60},
      {"America/New_York", Utc(2038, 1, 10), 1, 300, -60},
      {"Australia/Sydney", Utc(2038, 1, 19, 3, 14, 7), 2, -600, -60},
      {"America/Santiago", Utc(2038, 1, 19, 3, 14, 7), 2, 240, -60},
      {"Pacific/Auckland", Utc(2038, 1, 19, 3, 14, 7), 2, -720, -60},
      {"Africa/Casablanca", Utc(2037, 12, 15), 2, 0, -60},
      {"Africa/Casablanca", Utc(2038, 1, 19, 3, 14, 7), 2, 0, -60},
      {"Europe/Dublin", Utc(2038, 1, 19, 3, 14, 7), 1, 0, -60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " at " + std::to_string(c.instant));
    ScopedEnvironment environment;
    environment.Set("TZ", c.zone);
    TimeZoneInformation zone;
    const DWORD state = platform::posix::ZoneAt(c.instant, &zone);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(zone.Bias, c.bias);
    EXPECT_EQ(zone.StandardBias, 0);
    EXPECT_EQ(zone.DaylightBias, c.daylightBias);
    // The C library told of the zone: localtime_r alone looks at TZ only
    // once.
    tzset();
    tm local;
    ASSERT_TRUE(localtime_r(&c.instant, &local));
    EXPECT_EQ(DeltaOf(state, zone), local.tm_gmtoff);
  }
}

TEST(PosixTimeZone, ChangedZoneShowsAtTheNextCall) {
  ScopedEnvironment environment;
  environment.Set("TZ", "UTC");
  TimeZoneInformation zone;
  EXPECT_EQ(platform::GetTimeZoneInformation(&zone), 0u);
  EXPECT_EQ(zone.Bias, 0);
  environment.Set("TZ", "Asia/Tokyo");
  EXPECT_EQ(platform::GetTimeZoneInformation(&zone), 0u);
  EXPECT_EQ(zone.Bias, -540);
  // The same instant and offset in two zones, one of them in summer time:
  // an answer kept for one zone is never given for the other.
  const time_t july = Utc(2025, 7, 15);
  environment.Set("TZ", "Europe/London");
  EXPECT_EQ(platform::posix::ZoneAt(july, &zone), 2u);
  environment.Set("TZ", "Africa/Lagos");
  EXPECT_EQ(platform::posix::ZoneAt(july, &zone), 0u);
  EXPECT_EQ(zone.Bias, -60);
  environment.Set("TZ", "Europe/London");
  EXPECT_EQ(platform::posix::ZoneAt(july, &zone), 2u);
  // A TZ too long to be kept is still answered.
  std::string path = ":/usr/share/zoneinfo/";
  while (path.size() < 200) path += "./";
  environment.Set("TZ", (path + "Africa/Lagos").c_str());
  EXPECT_EQ(platform::posix::ZoneAt(july, &zone), 0u);
  EXPECT_EQ(zone.Bias, -60);
  environment.Set("TZ", (path + "Europe/London").c_str());
  EXPECT_EQ(platform::posix::ZoneAt(july, &zone), 2u);
  // In turn, each right after the one before: an empty TZ (UTC, whose key
  // is a single word of zeros) after one too long to keep (which has no key
  // and keeps nothing); TZ values alike in their first eight bytes, of two
  // lengths and of one.
  const struct {
    const char* tz;
    DWORD state;
    long bias, daylightBias;
  } turns[] = {{"", 0, 0, 0},
               {"America/New_York", 2, 300, -60},
               {"America/Phoenix", 0, 420, 0},
               {"America/Denver", 2, 420, -60},
               {"America/Phoenix", 0, 420, 0}};
  for (const auto& turn : turns) {
    SCOPED_TRACE(turn.tz);
    environment.Set("TZ", turn.tz);
    EXPECT_EQ(platform::posix::ZoneAt(july, &zone), turn.state);
    EXPECT_EQ(zone.Bias, turn.bias);
    EXPECT_EQ(zone.DaylightBias, turn.daylightBias);
  }
}

// Around a transition, answers kept from one side are not given on the
// other, nor once the instant has moved on.
TEST(PosixTimeZone, KeptAnswersFollowTheInstant) {
  ScopedEnvironment environment;
  environment.Set("TZ", "America/New_York");
  const time_t change = Utc(2024, 11, 3, 6, 0, 0);  // 02:00 EDT
  TimeZoneInformation zone;
  for (const time_t instant :
       {change - 1, change, change - 1, change + 86400, change - 1,
        Utc(2025, 3, 9, 6, 59, 59), Utc(2025, 3, 9, 7, 0, 0), change}) {
    SCOPED_TRACE(instant);
    const DWORD state = platform::posix::ZoneAt(instant, &zone);
    tm local;
    localtime_r(&instant, &local);
    EXPECT_EQ(DeltaOf(state, zone), local.tm_gmtoff);
    EXPECT_EQ(state, local.tm_isdst ? 2u : 1u);
  }
  // The flag changes with no change of offset: the answer kept from the
  // second before is not given.
  environment.Set("TZ", "America/Scoresbysund");
  const time_t summer = Utc(2024, 3, 31, 1, 0, 0);
  EXPECT_EQ(platform::posix::ZoneAt(summer - 1, &zone), 1u);
  EXPECT_EQ(platform::posix::ZoneAt(summer, &zone), 2u);
  EXPECT_EQ(zone.Bias, 120);
  EXPECT_EQ(zone.DaylightBias, -60);
  EXPECT_EQ(platform::posix::ZoneAt(summer - 1, &zone), 1u);
  EXPECT_EQ(zone.Bias, 60);
}

}  // namespace
