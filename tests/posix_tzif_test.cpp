// The TZif reader and TZ rule parser against the C library: every installed
// zone file and a table of TZ rules, answered by the reader and by
// localtime_r at each change the reader sees (and the second before it)
// and on a grid between; zone files of our own made with zic at test time
// (a version-1-only file, a slim one, version-3 hours, negative daylight
// time, leap seconds); and files cut short or with counts that disagree
// with their size, which are refused.
// 64-bit directory offsets also where long is 32 bits: readdir under
// qemu-user for a 32-bit guest otherwise fails on the host's file system.
#define _FILE_OFFSET_BITS 64
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/posix_platform.h"
#include "platform/posix/tzif.h"
#include "platform/posix/zone_source.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/whole_file.h"
#include "tests/support/zic_source.h"
#include "tests/support/zone_delta.h"

namespace {

namespace tzif = platform::posix::tzif;
using tzif::LocalType;
using tzif::ParseResult;
using tzif::ReadResult;
using tzif::Time;

constexpr Time kDay = 86400;
constexpr Time kYear = 365 * kDay;
constexpr const char* kZoneFolder = "/usr/share/zoneinfo";

// The instants time_t holds (a 32-bit one ends in 2038).
constexpr Time kFirst = std::numeric_limits<time_t>::min() < -(Time{1} << 50)
                            ? -(Time{1} << 50)
                            : std::numeric_limits<time_t>::min();
constexpr Time kLast = std::numeric_limits<time_t>::max() > (Time{1} << 50)
                           ? (Time{1} << 50)
                           : std::numeric_limits<time_t>::max();

ReadResult Read(const std::string& bytes, tzif::Zone* zone) {
  return tzif::ReadTzif(reinterpret_cast<const unsigned char*>(bytes.data()),
                        bytes.size(), zone);
}

bool LibcAt(Time instant, LocalType* local) {
  const time_t t = static_cast<time_t>(instant);
  tm fields;
  if (!localtime_r(&t, &fields)) return false;
  local->offset = static_cast<int32_t>(fields.tm_gmtoff);
  local->isdst = fields.tm_isdst > 0;
  return true;
}

std::string Describe(const LocalType& local) {
  return std::to_string(local.offset) + (local.isdst ? " dst" : " std");
}

// Compares the reader with localtime_r (TZ already set to the zone) at
// every change the reader gives from `from` to `to` and the second before
// it, and every `step` between; each change must be one localtime_r sees.
// The stretches from `from` on must follow each other, each beginning where
// the last ended, and at every step the stretch given must be the one of
// those that holds the instant: a stretch that runs past a change, or
// begins before one, shows at the steps within it. Returns the mismatches,
// the first few reported.
int Agreement(const std::string& name, const tzif::Zone& zone, Time from,
              Time to, Time step) {
  int mismatches = 0;
  // The reader's answer at t, which must be localtime_r's.
  const auto check = [&](Time t, tzif::Stretch* stretch) {
    const bool answered = tzif::StretchAt(zone, t, stretch);
    LocalType libc;
    if (t < kFirst || t > kLast || !LibcAt(t, &libc)) return answered;
    if (answered && stretch->local == libc && stretch->from <= t &&
        t < stretch->until) {
      return true;
    }
    if (++mismatches <= 5) {
      ADD_FAILURE() << name << " at " << t << ": reader "
                    << (answered ? Describe(stretch->local) : "none")
                    << ", localtime_r " << Describe(libc);
    }
    return answered;
  };
  // A change the reader gives is a change.
  const auto change = [&](Time t) {
    tzif::Stretch unused;
    check(t - 1, &unused);
    check(t, &unused);
    LocalType before, after;
    if (t - 1 >= kFirst && t <= kLast && LibcAt(t - 1, &before) &&
        LibcAt(t, &after) && before == after && ++mismatches <= 5) {
      ADD_FAILURE() << name << ": no change at " << t;
    }
  };
  std::vector<tzif::Stretch> line;
  tzif::Stretch stretch;
  for (Time t = from; t < to && tzif::StretchAt(zone, t, &stretch);
       t = stretch.until) {
    if (line.empty() && stretch.from != tzif::kEarliest) change(stretch.from);
    if (!line.empty() && stretch.from != t && ++mismatches <= 5) {
      ADD_FAILURE() << name << ": the stretch at " << t << " begins at "
                    << stretch.from;
    }
    line.push_back(stretch);
    if (stretch.until == tzif::kLatest) break;
    change(stretch.until);
  }
  for (Time t = from; t < to; t += step) {
    if (!check(t, &stretch)) continue;
    const auto holding = std::upper_bound(
        line.begin(), line.end(), t,
        [](Time instant, const tzif::Stretch& s) { return instant < s.from; });
    if (holding == line.begin()) continue;
    const tzif::Stretch& s = holding[-1];
    if (t < s.until &&
        (s.local != stretch.local || s.from != stretch.from ||
         s.until != stretch.until) &&
        ++mismatches <= 5) {
      ADD_FAILURE() << name << " at " << t << ": the stretch [" << stretch.from
                    << ", " << stretch.until << ") where the stretches from "
                    << from << " have [" << s.from << ", " << s.until << ")";
    }
  }
  return mismatches;
}

TEST(Tzif, EveryInstalledZoneAgreesWithTheCLibrary) {
  ScopedEnvironment tz("TZ");
  std::vector<std::string> folders{kZoneFolder}, files;
  while (!folders.empty()) {
    const std::string folder = folders.back();
    folders.pop_back();
    DIR* dir = opendir(folder.c_str());
    ASSERT_NE(dir, nullptr) << folder;
    while (dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      const std::string path = folder + "/" + entry->d_name;
      struct stat info;
      if (stat(path.c_str(), &info) != 0) continue;
      if (S_ISDIR(info.st_mode)) {
        folders.push_back(path);
      } else if (ReadWhole(path).compare(0, 4, "TZif") == 0) {
        files.push_back(path);
      }
    }
    closedir(dir);
  }
  auto zone = std::make_unique<tzif::Zone>();
  int refused = 0, mismatched = 0;
  for (const std::string& path : files) {
    const ReadResult read = Read(ReadWhole(path), zone.get());
    if (read != ReadResult::kRead) {
      ++refused;
      ADD_FAILURE() << path << " refused: " << static_cast<int>(read);
      continue;
    }
    tz.Set("TZ", path);
    // T-1 and T of every change from 1970 to 2100, and a grid from 1900
    // to 2300.
    const Time start1900 = -2208988800, start1970 = 0, start2100 = 4102444800;
    if (Agreement(path, *zone, start1970, start2100, 7 * kDay) +
            Agreement(path, *zone, start1900, start1900 + 400 * kYear,
                      29 * kDay + 3601) >
        0) {
      ++mismatched;
    }
  }
  printf("%zu zone files: %d refused, %d with mismatches\n", files.size(),
         refused, mismatched);
  EXPECT_GT(files.size(), 500u);
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(mismatched, 0);
}

// TZ values that are rules, none of them a file's name: what the parser
// makes of them, and for those it answers, the same answers as the C
// library's. Each is parsed with a digit after its length, which is not
// read.
struct RuleCase {
  const char* text;
  ParseResult result;
};
const RuleCase kRules[] = {
    {"EST5EDT,M3.2.0,M11.1.0", ParseResult::kRule},
    {"EST5EDT4,M3.2.0/2:00:00,M11.1.0/2", ParseResult::kRule},
    {"<+0330>-3:30", ParseResult::kRule},
    {"<-0330>3:30", ParseResult::kRule},
    {"UTC0", ParseResult::kRule},
    {"ABC+12", ParseResult::kRule},
    {"XYZ-14", ParseResult::kRule},
    {"ABC-5:45:30", ParseResult::kRule},
    {"<-03>3<-02>,M3.5.0/-2,M10.5.0/-1", ParseResult::kRule},
    {"IST-1GMT0,M10.5.0,M3.5.0/1", ParseResult::kRule},
    {"IST-2IDT,M3.4.4/26,M10.5.0", ParseResult::kRule},
    {"<+13>-13<+14>,M9.5.0/3,M4.1.0/4", ParseResult::kRule},
    {"AAA3BBB,J60/2,J300/2", ParseResult::kRule},
    {"AAA3BBB,J59/2,J61/2", ParseResult::kRule},
    // In and out at once in the years whose second Sunday in March is the
    // 10th.
    {"AAA3BBB,M3.2.0/2,J69/3", ParseResult::kRule},
    {"AAA3BBB,J1/0,J365/25", ParseResult::kRule},
    {"AAA3BBB,59/2,300", ParseResult::kRule},
    {"AAA3BBB,0/0,365/23:59:59", ParseResult::kRule},
    {"AAA-3BBB-5,M1.1.0/-167,M12.5.6/167", ParseResult::kRule},
    {"CET-1CEST,M3.5.0,M10.5.0/3", ParseResult::kRule},
    {"NZST-12NZDT,M9.5.0,M4.1.0/3", ParseResult::kRule},
    {"<A1x>+0<B2y>-1,M2.5.6/12,M2.5.0/12", ParseResult::kRule},
    {"<A1>+0", ParseResult::kUtc},
    {"zza-1", ParseResult::kRule},
    {"AAA65535", ParseResult::kRule},
    {"EST5EDT,M3.2.0,M11.1.0/2,junk", ParseResult::kRule},
    {"AAA24", ParseResult::kRule},
    {"foo", ParseResult::kUtc},
    {"ab5", ParseResult::kUtc},
    {"<XYZ>25", ParseResult::kRule},
    {"<XYZ>24:60", ParseResult::kRule},
    {"<XYZ>-1:00:60", ParseResult::kRule},
    {"XYZ0ABC-25:99,M3.2.0,M11.1.0", ParseResult::kRule},
    {"<X>5", ParseResult::kUtc},
    {"<AB>5", ParseResult::kUtc},
    {"QQQ", ParseResult::kUtc},
    {"EST5:", ParseResult::kRefused},
    // Beyond an unsigned short, and blanks or a sign after a sign, the C
    // library reads in its own way.
    {"AAA65536", ParseResult::kRefused},
    {"AAA65537", ParseResult::kRefused},
    {"AAA1:65537", ParseResult::kRefused},
    {"AAA+ 5", ParseResult::kRefused},
    {"AAA++5", ParseResult::kRefused},
    {"EST5EDT,M13.1.0,M11.1.0", ParseResult::kRefused},
    {"EST5EDT,M0.1.0,M11.1.0", ParseResult::kRefused},
    {"EST5EDT,M3.6.0,M11.1.0", ParseResult::kRefused},
    {"EST5EDT,M3.0.0,M11.1.0", ParseResult::kRefused},
    {"EST5EDT,M3.2.7,M11.1.0", ParseResult::kRefused},
    {"EST5EDT,J0,J100", ParseResult::kRefused},
    {"EST5EDT,J366,J100", ParseResult::kRefused},
    {"EST5EDT,366,100", ParseResult::kRefused},
    {"EST5EDT,M3.2.0/168,M11.1.0", ParseResult::kRefused},
    {"EST5EDT,M3.2.0", ParseResult::kRefused},
    {"EST5EDT,M3.2.0,M11.1.0xyz", ParseResult::kRefused},
    {"EST5EDT,M3.2.0/+2,M11.1.0", ParseResult::kRefused},
    {"EST5ED", ParseResult::kRefused},
};

TEST(Tzif, RulesAgreeWithTheCLibrary) {
  ScopedEnvironment tz("TZ");
  auto zone = std::make_unique<tzif::Zone>();
  for (const RuleCase& c : kRules) {
    SCOPED_TRACE(c.text);
    struct stat info;
    ASSERT_NE(stat((std::string(kZoneFolder) + "/" + c.text).c_str(), &info), 0)
        << "a file of that name exists";
    tzif::Rule rule;
    const std::string followed = std::string(c.text) + "1";
    const ParseResult parsed =
        tzif::ParseRule(followed.data(), strlen(c.text), &rule);
    EXPECT_EQ(static_cast<int>(parsed), static_cast<int>(c.result));
    if (parsed == ParseResult::kRefused) continue;
    if (parsed == ParseResult::kUtc) rule = tzif::Rule{};
    tzif::ZoneOfRule(rule, zone.get());
    tz.Set("TZ", c.text);
    const Time start1900 = -2208988800;
    EXPECT_EQ(Agreement(c.text, *zone, start1900, start1900 + 300 * kYear,
                        5 * kDay + 3599),
              0);
  }
}

// Zone files of our own, made with zic.
class TzifFixtures : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    directory_ = ZicSourceFolder("/tmp/tzifXXXXXX", kSource);
    ASSERT_FALSE(directory_.empty());
    const std::string source = directory_ + "/zones.zi";
    for (const char* bloat : {"fat", "slim"}) {
      const std::string command = std::string("zic -b ") + bloat + " -d " +
                                  directory_ + "/" + bloat + " " + source +
                                  " 2>&1";
      ASSERT_EQ(system(command.c_str()), 0) << command;
    }
    const std::string leaps = std::string("zic -b fat -L ") + kZoneFolder +
                              "/leapseconds -d " + directory_ + "/right " +
                              source + " 2>&1";
    ASSERT_EQ(system(leaps.c_str()), 0) << leaps;
  }
  static void TearDownTestSuite() {
    EXPECT_EQ(system(("rm -rf " + directory_).c_str()), 0);
  }
  static std::string Path(const std::string& name) {
    return directory_ + "/" + name;
  }
  // A written file of ours, to be read by the C library.
  static std::string Write(const std::string& name, const std::string& bytes) {
    std::string path = Path(name);
    EXPECT_TRUE(WriteWhole(path, bytes)) << path;
    return path;
  }

  // The file read, and its answers equal to the C library's.
  static void Agrees(const std::string& path, const std::string& bytes) {
    SCOPED_TRACE(path);
    auto zone = std::make_unique<tzif::Zone>();
    ASSERT_EQ(static_cast<int>(Read(bytes, zone.get())),
              static_cast<int>(ReadResult::kRead));
    ScopedEnvironment tz("TZ");
    tz.Set("TZ", path);
    const Time start1900 = -2208988800;
    EXPECT_EQ(Agreement(path, *zone, start1900, start1900 + 400 * kYear,
                        3 * kDay + 3607),
              0);
  }

  static const char kSource[];
  static std::string directory_;
};
std::string TzifFixtures::directory_;

const char TzifFixtures::kSource[] = R"(
Rule US 1967 max - Mar Sun>=8 2:00 1:00 D
Rule US 1967 max - Nov Sun>=1 2:00 0 S
Zone Fix/Always -5:00 US E%sT
Zone Fix/Fixed 5:30 - IST
Rule EU 1981 max - Mar lastSun 1:00u 1:00 S
Rule EU 1996 max - Oct lastSun 1:00u 0 -
Zone Fix/Nuuk -3:00 - -03 1990
   -2:00 EU -02/-01
Zone Fix/Minus3 -3:00 - -03 1990
   -3:00 EU -03/-02
Rule Zion 2013 max - Mar Fri>=23 2:00 1:00 D
Rule Zion 2013 max - Oct lastSun 2:00 0 S
Zone Fix/Zion 2:00 - IST 2000
   2:00 Zion I%sT
Rule Eire 1981 max - Mar lastSun 1:00u 0 -
Rule Eire 1996 max - Oct lastSun 1:00u -1:00 -
Zone Fix/Eire 0:00 - GMT 1990
   1:00 Eire IST/GMT
Rule South 1990 max - Oct Sun>=1 2:00 1:00 -
Rule South 1990 max - Mar Sun>=15 3:00 0 -
Zone Fix/South 10:00 - +10 1985
   10:00 South +10/+11
)";

// The footers zic writes for these, each read and answered alike in a fat
// file, a slim one (whose table ends early, the rule answering the rest)
// and one with leap seconds.
TEST_F(TzifFixtures, ZicFilesAgreeWithTheCLibrary) {
  const struct {
    const char* name;
    const char* footer;
  } zones[] = {
      {"Fix/Always", "EST5EDT,M3.2.0,M11.1.0"},
      {"Fix/Fixed", "IST-5:30"},
      {"Fix/Nuuk", "<-02>2<-01>,M3.5.0/-1,M10.5.0/0"},
      {"Fix/Minus3", "<-03>3<-02>,M3.5.0/-2,M10.5.0/-1"},
      {"Fix/Zion", "IST-2IDT,M3.4.4/26,M10.5.0"},
      {"Fix/Eire", "IST-1GMT0,M10.5.0,M3.5.0/1"},
      {"Fix/South", "<+10>-10<+11>,M10.1.0,M3.3.0/3"},
  };
  for (const auto& z : zones) {
    for (const char* kind : {"fat/", "slim/", "right/"}) {
      const std::string path = Path(std::string(kind) + z.name);
      const std::string bytes = ReadWhole(path);
      ASSERT_FALSE(bytes.empty()) << path;
      if (std::string(kind) != "right/") {
        EXPECT_NE(bytes.find(std::string("\n") + z.footer + "\n"),
                  std::string::npos)
            << path << " has another footer";
      }
      Agrees(path, bytes);
      auto zone = std::make_unique<tzif::Zone>();
      Read(bytes, zone.get());
      EXPECT_EQ(zone->leapCount > 0, std::string(kind) == "right/") << path;
    }
  }
}

// The header's counts, at their places.
enum Count {
  kIsut = 20,
  kIsstd = 24,
  kLeap = 28,
  kTime = 32,
  kType = 36,
  kChars = 40
};
uint32_t CountAt(const std::string& bytes, size_t header, Count count) {
  const auto* p =
      reinterpret_cast<const unsigned char*>(bytes.data()) + header + count;
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 |
         p[3];
}
void SetCount(std::string* bytes, size_t header, Count count, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    (*bytes)[header + count + i] = static_cast<char>(value >> (24 - 8 * i));
  }
}
size_t FirstBlockEnd(const std::string& bytes) {
  const uint32_t time = CountAt(bytes, 0, kTime);
  return 44 + time * 5 + CountAt(bytes, 0, kType) * 6 +
         CountAt(bytes, 0, kChars) + CountAt(bytes, 0, kLeap) * 8 +
         CountAt(bytes, 0, kIsstd) + CountAt(bytes, 0, kIsut);
}

// A version-1 file: a fat file's first block alone, marked version 1. Its
// table ends in 2037 and has no footer: its last type answers after.
TEST_F(TzifFixtures, VersionOneFileAgreesWithTheCLibrary) {
  for (const char* name :
       {"fat/Fix/Always", "fat/Fix/Eire", "right/Fix/Zion"}) {
    std::string bytes = ReadWhole(Path(name));
    bytes.resize(FirstBlockEnd(bytes));
    bytes[4] = '\0';
    Agrees(Write("v1", bytes), bytes);
    auto zone = std::make_unique<tzif::Zone>();
    EXPECT_EQ(static_cast<int>(Read(bytes + "x", zone.get())),
              static_cast<int>(ReadResult::kBadCounts));
  }
}

// Versions 2 to 4 are read alike (a fat file marked each way in both
// headers); an unknown version is refused.
TEST_F(TzifFixtures, VersionsTwoToFourAgreeWithTheCLibrary) {
  std::string bytes = ReadWhole(Path("fat/Fix/Eire"));
  const size_t second = FirstBlockEnd(bytes);
  for (const char version : {'2', '3', '4', '5'}) {
    bytes[4] = bytes[second + 4] = version;
    if (version != '5') {
      Agrees(Write(std::string("v") + version, bytes), bytes);
      continue;
    }
    auto zone = std::make_unique<tzif::Zone>();
    EXPECT_EQ(static_cast<int>(Read(bytes, zone.get())),
              static_cast<int>(ReadResult::kNotTzif));
  }
}

// A file with no transitions at all, its footer a rule with daylight time:
// answered as the C library answers it, up to the end of time_t.
TEST_F(TzifFixtures, FileWithOnlyAFooterAgreesWithTheCLibrary) {
  std::string bytes = ReadWhole(Path("slim/Fix/Always"));
  const size_t second = FirstBlockEnd(bytes);
  ASSERT_EQ(CountAt(bytes, second, kTime), 1u);
  // One transition to one type: drop both the time and its index.
  bytes.erase(second + 44, 9);
  SetCount(&bytes, second, kTime, 0);
  const std::string path = Write("footer-only", bytes);
  Agrees(path, bytes);
  auto zone = std::make_unique<tzif::Zone>();
  Read(bytes, zone.get());
  EXPECT_EQ(zone->transitionCount, 0);
  EXPECT_TRUE(zone->hasRule);
  // Far on as well (where time_t reaches): the first type, never the rule.
  ScopedEnvironment tz("TZ");
  tz.Set("TZ", path);
  const Time far = kLast - kYear;
  EXPECT_EQ(Agreement(path, *zone, far, far + kYear, 7 * kDay + 3607), 0);
}

// Every prefix of a file is refused as cut short; a file with a byte more,
// or with any count one more or one less than its data, is refused.
TEST_F(TzifFixtures, ShortAndMiscountedFilesAreRefused) {
  auto zone = std::make_unique<tzif::Zone>();
  for (const char* name :
       {"fat/Fix/Zion", "slim/Fix/Eire", "right/Fix/South"}) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadWhole(Path(name));
    ASSERT_EQ(static_cast<int>(Read(bytes, zone.get())),
              static_cast<int>(ReadResult::kRead));
    for (size_t size = 0; size < bytes.size(); ++size) {
      EXPECT_EQ(static_cast<int>(Read(bytes.substr(0, size), zone.get())),
                static_cast<int>(ReadResult::kShort))
          << "cut to " << size;
    }
    EXPECT_EQ(static_cast<int>(Read(bytes + "x", zone.get())),
              static_cast<int>(ReadResult::kBadCounts));
    const size_t second = FirstBlockEnd(bytes);
    for (const size_t header : {size_t{0}, second}) {
      for (const Count count : {kIsut, kIsstd, kLeap, kTime, kType, kChars}) {
        for (const int change : {-1, 1}) {
          const uint32_t was = CountAt(bytes, header, count);
          if (was == 0 && change < 0) continue;
          std::string wrong = bytes;
          SetCount(&wrong, header, count, was + static_cast<uint32_t>(change));
          EXPECT_NE(static_cast<int>(Read(wrong, zone.get())),
                    static_cast<int>(ReadResult::kRead))
              << "count at " << header + count << " by " << change;
        }
      }
    }
  }
}

// What the reader refuses besides: an unknown version, a type index out of
// range, times out of order, an abbreviation index just beyond its bytes,
// a footer it does not answer, a file beyond its buffer, two leap seconds
// at one time.
TEST_F(TzifFixtures, BadDataIsRefused) {
  auto zone = std::make_unique<tzif::Zone>();
  const std::string bytes = ReadWhole(Path("fat/Fix/Always"));
  const size_t second = FirstBlockEnd(bytes);
  const uint32_t times = CountAt(bytes, second, kTime);
  const size_t data = second + 44;
  struct Fault {
    const char* what;
    size_t at;
    char value;
    ReadResult result;
  };
  const Fault faults[] = {
      {"version 5", 4, '5', ReadResult::kNotTzif},
      {"second header's version", second + 4, '3', ReadResult::kNotTzif},
      {"type index", data + times * 8 + 1, 7, ReadResult::kBadData},
      {"times out of order", data + 8 * 3, 0x7f, ReadResult::kBadData},
      {"isdst 2", data + times * 9 + 4, 2, ReadResult::kBadData},
      {"abbreviation index", data + times * 9 + 5,
       static_cast<char>(CountAt(bytes, second, kChars)), ReadResult::kBadData},
      {"footer", bytes.size() - 3, '#', ReadResult::kBadFooter},
  };
  for (const Fault& f : faults) {
    std::string wrong = bytes;
    wrong[f.at] = f.value;
    EXPECT_EQ(static_cast<int>(Read(wrong, zone.get())),
              static_cast<int>(f.result))
        << f.what;
  }
  std::string big = bytes;
  big.resize(tzif::kMostBytes + 1);
  EXPECT_EQ(static_cast<int>(Read(big, zone.get())),
            static_cast<int>(ReadResult::kTooLarge));
  std::string twice = ReadWhole(Path("right/Fix/Always"));
  const size_t rightSecond = FirstBlockEnd(twice);
  const size_t leaps = rightSecond + 44 +
                       CountAt(twice, rightSecond, kTime) * 9 +
                       CountAt(twice, rightSecond, kType) * 6 +
                       CountAt(twice, rightSecond, kChars);
  ASSERT_GT(CountAt(twice, rightSecond, kLeap), 1u);
  twice.replace(leaps + 12, 8, twice, leaps, 8);
  EXPECT_EQ(static_cast<int>(Read(twice, zone.get())),
            static_cast<int>(ReadResult::kBadData));
}

// A version-2 file of our own bytes: transitions (time, type), types
// (offset, flag), a footer; the standard/wall and UT/local indicators when
// given; and as many abbreviation bytes as make it `size` bytes long, when
// given.
std::string MakeTzif(const std::vector<std::pair<Time, int>>& transitions,
                     const std::vector<std::pair<int32_t, bool>>& types,
                     const std::string& footer, const std::string& isstd = "",
                     const std::string& isut = "", size_t size = 0) {
  const auto be = [](std::string* out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
      out->push_back(static_cast<char>(value >> (8 * i)));
    }
  };
  const auto header = [&](std::string* out, size_t isutCount, size_t isstdCount,
                          size_t times, size_t typeCount, size_t chars) {
    out->append("TZif2");
    out->append(15, '\0');
    for (const size_t count :
         {isutCount, isstdCount, size_t{0}, times, typeCount, chars}) {
      be(out, count, 4);
    }
  };
  std::string bytes;
  // The first block: one type, one character.
  header(&bytes, 0, 0, 0, 1, 1);
  bytes.append(7, '\0');
  const size_t unpadded = 2 * 44 + 7 + transitions.size() * 9 +
                          types.size() * 6 + 4 + isstd.size() + isut.size() +
                          footer.size() + 2;
  const size_t padding = size > unpadded ? size - unpadded : 0;
  header(&bytes, isut.size(), isstd.size(), transitions.size(), types.size(),
         4 + padding);
  for (const auto& t : transitions)
    be(&bytes, static_cast<uint64_t>(t.first), 8);
  for (const auto& t : transitions)
    bytes.push_back(static_cast<char>(t.second));
  for (const auto& t : types) {
    be(&bytes, static_cast<uint32_t>(t.first), 4);
    bytes.push_back(t.second ? 1 : 0);
    bytes.push_back(0);
  }
  bytes.append("XXX", 4);
  bytes.append(padding, '\0');
  return bytes + isstd + isut + "\n" + footer + "\n";
}

// Files zic does not write, answered as the C library answers them: a
// first type with the daylight flag (before the first transition, the
// first standard type holds), and every type with it (the first holds); a
// last transition whose type is not the footer's (from that transition on,
// the footer holds); a footer with no offset (UTC), and one with a NUL in
// it (read up to the NUL).
TEST_F(TzifFixtures, OddFilesAgreeWithTheCLibrary) {
  const std::vector<std::pair<Time, int>> two = {{1000000000, 1},
                                                 {1100000000, 0}};
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"first-flagged", MakeTzif(two, {{3600, true}, {-7200, false}}, "")},
      {"all-flagged", MakeTzif(two, {{3600, true}, {-7200, true}}, "")},
      {"other-footer", MakeTzif(two, {{7200, false}, {0, false}}, "AAA-1")},
      {"utc-footer", MakeTzif(two, {{7200, false}, {3600, false}}, "AAA")},
      {"nul-footer", MakeTzif(two, {{7200, false}, {0, false}},
                              std::string("AAA-1\0BBB", 9))},
  };
  for (const auto& f : files) Agrees(Write(f.name, f.bytes), f.bytes);
}

// At each of the reader's bounds, the file just within is read and
// answered as the C library answers it, and the one just beyond refused:
// type indices, transition times, the types' count and offsets (26 hours
// either way), the indicators' counts and values, the file's size, the
// footer's length.
TEST_F(TzifFixtures, EdgesOfTheFormat) {
  const std::vector<std::pair<int32_t, bool>> types = {{0, false},
                                                       {3600, true}};
  const std::vector<std::pair<Time, int>> two = {{1000, 0}, {2000, 1}};
  std::vector<std::pair<int32_t, bool>> most;
  for (int i = 0; i < tzif::kMostTypes; ++i) most.push_back({i * 60, false});
  auto beyond = most;
  beyond.push_back({-60, false});
  const std::string name(tzif::kMostRuleBytes - 4, 'A');
  const struct {
    const char* what;
    std::string bytes;
    ReadResult result;
  } cases[] = {
      {"types in range", MakeTzif(two, types, ""), ReadResult::kRead},
      {"a type beyond", MakeTzif({{1000, 0}, {2000, 2}}, types, ""),
       ReadResult::kBadData},
      {"two transitions at one time",
       MakeTzif({{1000, 0}, {1000, 1}}, types, ""), ReadResult::kBadData},
      {"no types", MakeTzif({}, {}, ""), ReadResult::kBadCounts},
      {"the least offset", MakeTzif({}, {{INT32_MIN, false}}, ""),
       ReadResult::kBadData},
      {"the most offset east", MakeTzif(two, {{0, false}, {93600, true}}, ""),
       ReadResult::kRead},
      {"the most offset west", MakeTzif(two, {{0, false}, {-93600, true}}, ""),
       ReadResult::kRead},
      {"a second east beyond", MakeTzif(two, {{0, false}, {93601, true}}, ""),
       ReadResult::kBadData},
      {"a second west beyond", MakeTzif(two, {{-93601, false}, {0, true}}, ""),
       ReadResult::kBadData},
      {"near the least offset",
       MakeTzif(two, {{0, false}, {-2147483000, true}}, ""),
       ReadResult::kBadData},
      {"the most types",
       MakeTzif({{1000000000, tzif::kMostTypes - 1}}, most, ""),
       ReadResult::kRead},
      {"a type more", MakeTzif({{1000000000, 1}}, beyond, ""),
       ReadResult::kTooLarge},
      {"indicators",
       MakeTzif(two, types, "", std::string("\1\0", 2), std::string("\0\1", 2)),
       ReadResult::kRead},
      {"a standard indicator short",
       MakeTzif(two, types, "", std::string("\1", 1)), ReadResult::kBadCounts},
      {"a UT indicator short",
       MakeTzif(two, types, "", "", std::string("\1", 1)),
       ReadResult::kBadCounts},
      {"a standard indicator 2",
       MakeTzif(two, types, "", std::string("\2\0", 2)), ReadResult::kBadData},
      {"a UT indicator 2", MakeTzif(two, types, "", "", std::string("\0\2", 2)),
       ReadResult::kBadData},
      {"the largest file", MakeTzif(two, types, "", "", "", tzif::kMostBytes),
       ReadResult::kRead},
      {"a byte larger", MakeTzif(two, types, "", "", "", tzif::kMostBytes + 1),
       ReadResult::kTooLarge},
      {"the longest footer", MakeTzif(two, types, "<" + name + ">-1"),
       ReadResult::kRead},
      {"a byte longer", MakeTzif(two, types, "<" + name + "A>-1"),
       ReadResult::kBadFooter},
  };
  auto zone = std::make_unique<tzif::Zone>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(static_cast<int>(Read(c.bytes, zone.get())),
              static_cast<int>(c.result));
    if (c.result == ReadResult::kRead) Agrees(Write("edge", c.bytes), c.bytes);
  }
  // The largest file loads from its path; a byte more does not.
  auto buffer = std::make_unique<platform::posix::ReadBuffer>();
  platform::posix::FileIdentity file;
  const std::string largest =
      Write("largest", MakeTzif(two, types, "", "", "", tzif::kMostBytes));
  EXPECT_TRUE(platform::posix::LoadZone(largest.c_str(), nullptr, zone.get(),
                                        &file, buffer.get()));
  const std::string larger =
      Write("larger", MakeTzif(two, types, "", "", "", tzif::kMostBytes) + "x");
  EXPECT_FALSE(platform::posix::LoadZone(larger.c_str(), nullptr, zone.get(),
                                         &file, buffer.get()));
}

// Files the reader refuses, named by TZ, are answered as the C library
// answers them: a copy of a real zone cut in half (which it reads as UTC),
// and types with offsets no zone has, where an offset less an hour or less
// another would not fit in 32 bits. The offset at each instant is
// localtime_r's.
TEST_F(TzifFixtures, RefusedFilesAreAnsweredAsTheCLibraryAnswersThem) {
  const std::string berlin = ReadWhole("/usr/share/zoneinfo/Europe/Berlin");
  ASSERT_FALSE(berlin.empty());
  const std::vector<std::pair<Time, int>> two = {{1000000000, 1},
                                                 {1100000000, 0}};
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"half-berlin", berlin.substr(0, berlin.size() / 2)},
      {"far-west-daylight",
       MakeTzif(two, {{0, false}, {-2147482980, true}}, "")},
      {"far-east-standard",
       MakeTzif(two, {{0, true}, {2147482980, false}}, "")},
      {"far-west-both", MakeTzif(two, {{-2147482980, false}, {0, true}}, "")},
      {"a minute beyond", MakeTzif(two, {{0, false}, {93660, true}}, "")},
  };
  ScopedEnvironment tz("TZ");
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const std::string path = Write(f.name, f.bytes);
    auto zone = std::make_unique<tzif::Zone>();
    EXPECT_NE(static_cast<int>(Read(f.bytes, zone.get())),
              static_cast<int>(ReadResult::kRead));
    tz.Set("TZ", path);
    for (const time_t t : {time_t{0}, time_t{999999999}, time_t{1000000000},
                           time_t{1050000000}, time_t{1100000000}}) {
      SCOPED_TRACE(t);
      platform::TimeZoneInformation info;
      const platform::DWORD state = platform::posix::ZoneAt(t, &info);
      ASSERT_NE(state, platform::kTimeZoneIdInvalid);
      tm local;
      ASSERT_TRUE(localtime_r(&t, &local));
      EXPECT_EQ(DeltaOf(state, info), local.tm_gmtoff);
    }
  }
}

// The zone for a TZ value, found as the C library finds it: the TZ value
// (unset, empty, with a colon, a name under TZDIR or the zone folder, an
// absolute path, no file and a rule or nothing usable), each loaded and
// agreeing with localtime_r, with the identity of the file read; or, where
// the value is not modelled, no zone.
TEST_F(TzifFixtures, ZonesLoadAsTheCLibraryFindsThem) {
  const std::string own = Path("fat");
  const std::string berlin = ReadWhole("/usr/share/zoneinfo/Europe/Berlin");
  const std::string half = Write("half", berlin.substr(0, berlin.size() / 2));
  const struct {
    const char* tz;     // nullptr: unset
    const char* tzdir;  // nullptr: unset
    bool loads;
    bool fromFile;
  } cases[] = {
      {nullptr, nullptr, true, true},
      {"", nullptr, true, true},
      {":", nullptr, true, false},  // nothing named: no file, UTC
      {"::", nullptr, true, false},
      {"Europe/Berlin", nullptr, true, true},
      {":Europe/Berlin", nullptr, true, true},
      {"/usr/share/zoneinfo/Asia/Tokyo", nullptr, true, true},
      {":/usr/share/zoneinfo/America/Santiago", nullptr, true, true},
      {"EST5EDT", nullptr, true, true},
      {"right/Europe/London", nullptr, true, true},
      {"Fix/Eire", own.c_str(), true, true},
      {"Europe/Paris", "", true, true},
      {"Fix/Eire", nullptr, true, false},  // no such file: not a rule, UTC
      {"Nowhere/Zone", nullptr, true, false},
      {"EST5EDT,M3.2.0,M11.1.0", own.c_str(), true, false},
      {"<+0330>-3:30", nullptr, true, false},
      {":<+0330>-3:30", nullptr, true, false},
      {"zone.tab", nullptr, false, false},    // not a zone file
      {"Europe", nullptr, false, false},      // a folder
      {"ABC5DEF", nullptr, false, false},     // the default rules' file
      {half.c_str(), nullptr, false, false},  // a zone file cut short
  };
  ScopedEnvironment tz("TZ");
  const char* oldDir = getenv("TZDIR");
  const std::string keptDir = oldDir ? oldDir : "";
  auto zone = std::make_unique<tzif::Zone>();
  auto buffer = std::make_unique<platform::posix::ReadBuffer>();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tz ? c.tz : "(unset)") + " in " +
                 (c.tzdir ? c.tzdir : "(unset)"));
    platform::posix::FileIdentity file;
    const bool loaded = platform::posix::LoadZone(c.tz, c.tzdir, zone.get(),
                                                  &file, buffer.get());
    EXPECT_EQ(loaded, c.loads);
    if (!loaded) continue;
    EXPECT_EQ(file.present, c.fromFile);
    char path[platform::posix::kMostPath];
    struct stat info;
    if (c.fromFile &&
        platform::posix::ZonePath(c.tz, c.tzdir, false, path, sizeof path) &&
        stat(path, &info) == 0) {
      EXPECT_EQ(file.device, static_cast<uint64_t>(info.st_dev));
      EXPECT_EQ(file.inode, static_cast<uint64_t>(info.st_ino));
      EXPECT_EQ(file.mtimeSeconds, info.st_mtim.tv_sec);
      EXPECT_EQ(file.mtimeNanoseconds, info.st_mtim.tv_nsec);
    }
    if (c.tzdir) {
      setenv("TZDIR", c.tzdir, 1);
    } else {
      unsetenv("TZDIR");
    }
    if (c.tz) {
      tz.Set("TZ", c.tz);
    } else {
      unsetenv("TZ");
      tzset();
    }
    const Time start1900 = -2208988800;
    EXPECT_EQ(Agreement(c.tz ? c.tz : "(unset)", *zone, start1900,
                        start1900 + 300 * kYear, 11 * kDay + 3607),
              0);
  }
  if (oldDir) {
    setenv("TZDIR", keptDir.c_str(), 1);
  } else {
    unsetenv("TZDIR");
  }
}

// Where localtime_r has no answer (a year beyond an int), neither has the
// reader; beyond the reader's reach but within the C library's, the answer
// is the C library's.
TEST(Tzif, NoAnswerWhereTheCLibraryHasNone) {
  if (sizeof(time_t) < 8) GTEST_SKIP() << "time_t ends in 2038";
  const char* text = "EST5EDT,M3.2.0,M11.1.0";
  tzif::Rule rule;
  ASSERT_EQ(static_cast<int>(tzif::ParseRule(text, strlen(text), &rule)),
            static_cast<int>(ParseResult::kRule));
  auto zone = std::make_unique<tzif::Zone>();
  tzif::ZoneOfRule(rule, zone.get());
  ScopedEnvironment tz("TZ");
  tz.Set("TZ", text);
  for (const Time t : {Time{1} << 56, -(Time{1} << 56), Time{1} << 62,
                       tzif::kLatest, tzif::kEarliest}) {
    SCOPED_TRACE(t);
    LocalType libc;
    EXPECT_FALSE(LibcAt(t, &libc));
    tzif::Stretch stretch;
    EXPECT_FALSE(tzif::StretchAt(*zone, t, &stretch));
  }
  // Between the reader's reach and the C library's, the C library answers.
  for (const Time t : {(Time{1} << 55) + 1, -(Time{1} << 55) - 1}) {
    SCOPED_TRACE(t);
    LocalType libc;
    ASSERT_TRUE(LibcAt(t, &libc));
    tzif::Stretch stretch;
    EXPECT_FALSE(tzif::StretchAt(*zone, t, &stretch));
    platform::TimeZoneInformation info;
    const platform::DWORD state =
        platform::posix::ZoneAt(static_cast<time_t>(t), &info);
    ASSERT_NE(state, platform::kTimeZoneIdInvalid);
    EXPECT_EQ(DeltaOf(state, info), libc.offset);
  }
}

}  // namespace
