// The POSIX layer's zone answers over every installed zone: against an
// oracle that shares nothing with it (zone_oracle.py: zdump's transitions
// and flags, Python's zoneinfo for the offsets, the rule written afresh);
// against answers made from localtime_r alone, there and for a table of TZ
// rules; and monthly, the offset always the one in force.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix/posix_platform.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/utc.h"
#include "tests/support/zone_answer.h"
#include "tests/support/zone_delta.h"

namespace {

constexpr time_t kDay = 86400;

// The oracle's file: each zone, then its instants and answers.
struct OracleZone {
  std::string name;
  std::vector<std::pair<time_t, Zone>> answers;
};
std::vector<OracleZone> ReadOracle(const char* path) {
  std::vector<OracleZone> zones;
  FILE* file = fopen(path, "r");
  if (!file) return zones;
  char line[512];
  while (fgets(line, sizeof line, file)) {
    char name[400];
    long long instant;
    Zone z{};
    if (sscanf(line, "Z %399s", name) == 1) {
      zones.push_back({name, {}});
    } else if (!zones.empty() &&
               sscanf(line, "%lld %u %ld %ld", &instant, &z.state, &z.bias,
                      &z.daylightBias) == 4) {
      // A 32-bit time_t ends at 2038-01-19 03:14:07, the oracle's last.
      zones.back().answers.push_back({static_cast<time_t>(instant), z});
    }
  }
  fclose(file);
  return zones;
}

// The oracle's file that LOCALEINFO_ZONE_ORACLE names; no zones without it.
std::vector<OracleZone> TheOracle() {
  const char* path = getenv("LOCALEINFO_ZONE_ORACLE");
  return path ? ReadOracle(path) : std::vector<OracleZone>();
}

// Every zone, monthly from 2010 to 2037 and a second either side of every
// transition (from 1970 natively, from 2010 under qemu-user) up to
// 2038-01-19 03:14:07: the state and every bias are the
// oracle's, so the offset and the flag are too. In a build whose time_t is
// 32 bits (armhf) these are the 64-bit answers.
TEST(PosixZone, EveryZoneAgreesWithTheOracle) {
  const std::vector<OracleZone> zones = TheOracle();
  ASSERT_GT(zones.size(), 400u)
      << "LOCALEINFO_ZONE_ORACLE names the oracle's file";
  ScopedEnvironment tz("TZ");
  int faults = 0, daylight = 0;
  size_t instants = 0;
  for (const OracleZone& zone : zones) {
    tz.Set("TZ", zone.name);
    for (const auto& [instant, expected] : zone.answers) {
      ++instants;
      const Zone answer = At(instant);
      daylight += FlagOf(answer);
      tm local;
      ASSERT_TRUE(localtime_r(&instant, &local));
      // Biases are whole minutes: Monrovia's -0:44:30 until 1972 is -0:44.
      const long minutes = local.tm_gmtoff / 60;
      if (answer == expected && DeltaOf(answer) == 60 * minutes) continue;
      if (++faults <= 20) {
        ADD_FAILURE() << zone.name << " at " << instant << ": " << answer
                      << ", oracle " << expected << ", tm_gmtoff "
                      << local.tm_gmtoff;
      }
    }
  }
  EXPECT_EQ(faults, 0) << "of " << instants;
  EXPECT_GT(daylight, 10000);  // the sweep did see daylight time
}

// The zone reader's answers against those made from localtime_r alone,
// at the oracle's instants in every zone (every LOCALEINFO_AGREEMENT_STRIDE
// th one, for time under qemu-user): the same state and biases.
TEST(PosixZone, EveryZoneAgreesWithTheCLibrarysAnswers) {
  const std::vector<OracleZone> zones = TheOracle();
  ASSERT_GT(zones.size(), 400u)
      << "LOCALEINFO_ZONE_ORACLE names the oracle's file";
  const char* stride = getenv("LOCALEINFO_AGREEMENT_STRIDE");
  const size_t every = stride ? std::max(1, atoi(stride)) : 1;
  ScopedEnvironment tz("TZ");
  int faults = 0;
  size_t instants = 0;
  for (const OracleZone& zone : zones) {
    tz.Set("TZ", zone.name);
    for (size_t i = 0; i < zone.answers.size(); i += every) {
      const time_t instant = zone.answers[i].first;
      ++instants;
      const Zone read = At(instant), probed = FromCLibraryAt(instant);
      if (read == probed) continue;
      if (++faults <= 20) {
        ADD_FAILURE() << zone.name << " at " << instant << ": " << read
                      << ", from localtime_r " << probed;
      }
    }
  }
  EXPECT_EQ(faults, 0) << "of " << instants;
}

// TZ values that are rules, none a file's name, answered by the reader and
// from localtime_r alike, every 45 days from 1965 and at each change and
// the second before it: day forms J, n and M (week 5 the last, times past
// a day and negative), quoted names, every sign and offset form, negative
// daylight time, and strings the C library reads in part or not at all.
TEST(PosixZone, RulesAgreeWithTheCLibrarysAnswers) {
  const char* const rules[] = {
      "EST5EDT,M3.2.0,M11.1.0",
      "CET-1CEST,M3.5.0,M10.5.0/3",
      "AEST-10AEDT,M10.1.0,M4.1.0/3",
      "NZST-12NZDT,M9.5.0,M4.1.0/3",
      "<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45",
      "<-03>3<-02>,M3.5.0/-2,M10.5.0/-1",
      "IST-1GMT0,M10.5.0,M3.5.0/1",
      "<+0330>-3:30",
      "<-0230>2:30<-0130>,M3.2.0,M11.1.0",
      "UTC0",
      "XYZ-14",
      "XYZ+12",
      "ABC+5:30:15DEF,M4.1.6,M10.5.6",
      "FOO3BAR2,M1.1.0,M12.5.6",
      "FOO-3BAR-5,M5.5.0,M8.1.1/167",
      "PST8PDT,M3.2.0/-1,M11.1.0/26",
      "ABC-2DEF,M3.5.0/-167,M10.5.0/167",
      "EST5EDT,J60,J300",
      "EST5EDT,J59/1:30,J365/0",
      "EST5EDT,J1/0,J365/25",
      "EST5EDT,60,300",
      "EST5EDT,0,365",
      "<A+1>-1<B+2>-2,M2.5.4,M11.5.2",
      "XST5XDT",
      "EST",
      "5EST",
      "<>5",
      "EST5EDT,M13.1.0,M11.1.0",
      "EST5EDT,M3.6.0,M11.1.0",
      "EST5EDT,J0,J365",
      "EST5EDT,M3.2.0",
      "EST5EDT,M3.2.0,M11.1.0,",
      "AAA-25",
  };
  ScopedEnvironment tz("TZ");
  int faults = 0;
  for (const char* rule : rules) {
    tz.Set("TZ", rule);
    std::set<time_t> instants;
    const time_t last = std::numeric_limits<time_t>::max() > 2147483647
                            ? Utc(2045, 1, 1, 0)
                            : 2147483647;
    // Stepped short of the end, where a 32-bit time_t would overflow.
    for (time_t t = Utc(1965, 1, 1, 0); t < last - 45 * kDay; t += 45 * kDay) {
      instants.insert(t);
    }
    instants.insert(last);
    for (const time_t change :
         ChangesOf(Utc(2019, 1, 1, 0), Utc(2022, 1, 1, 0))) {
      instants.insert({change - 1, change});
    }
    for (const time_t instant : instants) {
      const Zone read = At(instant), probed = FromCLibraryAt(instant);
      if (read == probed) continue;
      if (++faults <= 20) {
        ADD_FAILURE() << rule << " at " << instant << ": " << read
                      << ", from localtime_r " << probed;
      }
    }
  }
  EXPECT_EQ(faults, 0);
}

// The zone names of the installed zone database.
std::vector<std::string> InstalledZones() {
  std::vector<std::string> zones;
  FILE* data = fopen("/usr/share/zoneinfo/tzdata.zi", "r");
  if (!data) return zones;
  char line[512];
  while (fgets(line, sizeof line, data)) {
    char name[256];
    if ((line[0] == 'Z' || line[0] == 'L') &&
        sscanf(line + 2, "%255s", name) == 1) {
      if (line[0] == 'L') sscanf(line + 2, "%*s %255s", name);  // the link
      zones.push_back(name);
    }
  }
  fclose(data);
  return zones;
}

// Every zone, monthly from 2016 to 2036: the offset is always the one in
// force, and the flag is never set where no lower offset lies within a
// year of the instant.
TEST(PosixTimeZone, EveryZoneEveryMonth) {
  const std::vector<std::string> zones = InstalledZones();
  ASSERT_GT(zones.size(), 400u);
  int daylight = 0;
  for (const std::string& name : zones) {
    SCOPED_TRACE(name);
    ScopedEnvironment environment;
    environment.Set("TZ", name.c_str());
    for (int year = 2016; year <= 2036; ++year) {
      for (int month = 1; month <= 12; ++month) {
        const time_t instant = Utc(year, month, 15);
        TimeZoneInformation zone;
        const DWORD state = platform::posix::ZoneAt(instant, &zone);
        tm local;
        ASSERT_TRUE(localtime_r(&instant, &local));
        ASSERT_EQ(DeltaOf(state, zone), local.tm_gmtoff)
            << year << "-" << month;
        if (!FlagOf(state, zone)) continue;
        ++daylight;
        bool lower = false;
        for (time_t at = instant - 365 * 86400; at <= instant + 365 * 86400;
             at += 7 * 86400) {
          tm other;
          localtime_r(&at, &other);
          lower |= other.tm_gmtoff < local.tm_gmtoff;
        }
        ASSERT_TRUE(lower) << year << "-" << month;
      }
    }
  }
  EXPECT_GT(daylight, 10000);  // the sweep did see daylight time
}

}  // namespace
