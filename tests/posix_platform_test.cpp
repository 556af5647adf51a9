// The POSIX platform layer against the C library's own data, read here
// through other interfaces than the layer uses (strftime and localeconv
// instead of nl_langinfo_l and its item mapping), over many locales; its
// time zones at fixed instants; and its name handling.
#include "platform/posix/posix_platform.h"

#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <string>

namespace {

using platform::DWORD;
using platform::LCTYPE;
using platform::TimeZoneInformation;
using platform::posix::LocaleText;

// The layer's answer for an item, or "<failed>".
std::string Item(locale_t locale, LCTYPE item, int capacity = 64) {
  // The capacity passed in must not exceed these 64 bytes, since the layer is told that number and
  // not the real size.
  char buffer[64] = {};
  const int count = LocaleText(locale, item, buffer, capacity);
  if (count <= 0) return "<failed>";
  // The count includes the terminator, so "Sonntag" answers 8 and an empty text answers 1, which
  // keeps an empty answer apart from a failure's 0.
  EXPECT_EQ(static_cast<size_t>(count), strlen(buffer) + 1) << item;
  return buffer;
}

// strftime in the process's global locale, which these tests set.
std::string Strftime(const char* format, int year, int month, int day) {
  tm date = {};
  // struct tm counts years from 1900 and months from 0, so 2024-01 becomes 124 and 0.
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  date.tm_hour = 9;
  timegm(&date);  // fills in the day of the week
  // strftime returns 0 both for an empty result (%p in some locales) and for one that does not
  // fit, so its result is not looked at; the zeros make the empty case read as "".
  char text[128] = {};
  strftime(text, sizeof text, format, &date);
  return text;
}

// The text between the first two fields of a date formatted by %x: after
// its first run of digits, up to the next digit or the month's name.
std::string SeparatorIn(const std::string& date, const std::string& month) {
  // isdigit is undefined for negative values, and bytes of UTF-8 text are negative where char is
  // signed, hence the cast.
  const auto digit = [&](size_t at) {
    return isdigit(static_cast<unsigned char>(date[at])) != 0;
  };
  // "22 Nov 2003" with month "Nov" gives " ": the digits end at 2, and the month's name stops the
  // scan at 3. Text ahead of the first digit, such as a weekday, is skipped.
  size_t at = 0;
  while (at < date.size() && !digit(at)) ++at;
  while (at < date.size() && digit(at)) ++at;
  const size_t start = at;
  while (at < date.size() && !digit(at) &&
         date.compare(at, month.size(), month) != 0) {
    ++at;
  }
  // A date without digits leaves start at the end of the string, where substr still is valid and
  // gives "".
  return date.substr(start, at - start);
}

// Switches the whole process's locale for one scope, because strftime, localeconv and nl_langinfo
// read the global one. No other thread may depend on the locale meanwhile.
class GlobalLocale {
 public:
  // The name is copied before the switch, since a later setlocale may overwrite the string that
  // the query returned.
  explicit GlobalLocale(const char* name) : saved_(setlocale(LC_ALL, nullptr)) {
    // For a locale that is not installed setlocale returns null and changes nothing, so callers
    // must check ok() before comparing anything.
    ok_ = setlocale(LC_ALL, name) != nullptr;
  }
  ~GlobalLocale() { setlocale(LC_ALL, saved_.c_str()); }
  bool ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_;
};

// A name missing from the machine fails the test rather than being skipped. The last entry has a
// codeset other than UTF-8, so texts must come in the locale's own bytes.
const char* const kLocales[] = {"C",
                                "en_US.UTF-8",
                                "en_GB.UTF-8",
                                "de_DE.UTF-8",
                                "fr_FR.UTF-8",
                                "fr_CH.UTF-8",
                                "ja_JP.UTF-8",
                                "ru_RU.UTF-8",
                                "pl_PL.UTF-8",
                                "ar_EG.UTF-8",
                                "hi_IN.UTF-8",
                                "pt_BR.UTF-8",
                                "de_DE.ISO-8859-1"};

// Each locale is opened twice under one name: as the global locale for the expected values, and as
// a locale_t for the layer.
TEST(PosixLocale, ItemsMatchTheCLibrary) {
  for (const char* name : kLocales) {
    SCOPED_TRACE(name);
    GlobalLocale global(name);
    ASSERT_TRUE(global.ok()) << name << " is not installed";
    const locale_t locale = newlocale(LC_ALL_MASK, name, nullptr);
    ASSERT_NE(locale, nullptr);

    // 2024-01-01 was a Monday: Win32 day items 1..7 are Monday..Sunday.
    for (int day = 0; day < 7; ++day) {
      // Day 2 is Wednesday 2024-01-03 and item 0x2C; day 6 is Sunday and item 0x30. The short
      // names follow in the same order from 0x31.
      EXPECT_EQ(Item(locale, 0x2A + day), Strftime("%A", 2024, 1, 1 + day));
      EXPECT_EQ(Item(locale, 0x31 + day), Strftime("%a", 2024, 1, 1 + day));
    }
    for (int month = 0; month < 12; ++month) {
      // %OB and %Ob: the forms of a month name shown alone.
      EXPECT_EQ(Item(locale, 0x38 + month),
                Strftime("%OB", 2024, month + 1, 1));
      // The short names run from 0x44 for January to 0x4F for December.
      EXPECT_EQ(Item(locale, 0x44 + month),
                Strftime("%Ob", 2024, month + 1, 1));
    }
    // These two items succeed with an empty text; a refusal would show as "<failed>" and not
    // match.
    EXPECT_EQ(Item(locale, 0x100E), "");
    EXPECT_EQ(Item(locale, 0x100F), "");
    EXPECT_EQ(Item(locale, 0x28), Strftime("%p", 2024, 1, 1));  // 09:00

    // localeconv's result is the library's own storage, which a later setlocale may overwrite, so
    // it is used up while this global locale still holds.
    const lconv* conventions = localeconv();
    EXPECT_EQ(Item(locale, 0x0E), conventions->decimal_point);
    EXPECT_EQ(Item(locale, 0x0F), conventions->thousands_sep);
    EXPECT_EQ(Item(locale, 0x14), conventions->currency_symbol);
    // Where a locale leaves the placement unspecified, as "C" does, the field is CHAR_MAX; that
    // counts as before, and as not spaced below, which gives "0".
    const bool before = conventions->p_cs_precedes != 0;
    const bool spaced = conventions->p_sep_by_space == 1;
    // The answer combines two choices: 0 and 1 are before and after without a space, 2 and 3 the
    // same with one.
    EXPECT_EQ(Item(locale, 0x1B),
              before ? (spaced ? "2" : "0") : (spaced ? "3" : "1"));
    // Day 22 and month 11 both have two digits, so no padding can slip into the separator.
    EXPECT_EQ(Item(locale, 0x1D), SeparatorIn(Strftime("%x", 2003, 11, 22),
                                              Strftime("%b", 2003, 11, 22)));
    // glibc keeps the measurement as a raw byte value, not as a digit character, so it is compared
    // with 1 and not '1'.
    EXPECT_EQ(Item(locale, 0x0D),
              nl_langinfo(_NL_MEASUREMENT_MEASUREMENT)[0] == 1 ? "0" : "1");
    freelocale(locale);
  }
}

// The expected texts are literals here, so they do not depend on the helpers that read the C
// library above.
TEST(PosixLocale, KnownAnswers) {
  struct Case {
    const char* locale;
    LCTYPE item;
    const char* expected;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", 0x30, "Sonntag"},
      {"de_DE.UTF-8", 0x1D, "."},
      {"de_DE.UTF-8", 0x0E, ","},
      {"de_DE.UTF-8", 0x1B, "3"},  // 1,00 €
      {"en_US.UTF-8", 0x1B, "0"},  // $1.00
      {"en_US.UTF-8", 0x1D, "/"},
      {"en_US.UTF-8", 0x0D, "1"},
      {"en_GB.UTF-8", 0x0D, "0"},
      {"fr_CH.UTF-8", 0x0F, "\xE2\x80\x99"},  // a right single quote
      {"ru_RU.UTF-8", 0x38, "\xD0\xAF\xD0\xBD\xD0\xB2\xD0\xB0\xD1\x80\xD1\x8C"},
      {"pl_PL.UTF-8", 0x38, "stycze\xC5\x84"},  // not the genitive "stycznia"
      {"ja_JP.UTF-8", 0x1D, "\xE5\xB9\xB4"},    // %Y年%m月%d日: "年"
      {"C", 0x1D, "/"},                         // %m/%d/%y
      {"de_DE.ISO-8859-1", 0x3A, "M\xE4rz"},    // the locale's own codeset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " item " + std::to_string(c.item));
    // The global locale stays as it was: the layer has to answer from the locale_t alone.
    const locale_t locale = newlocale(LC_ALL_MASK, c.locale, nullptr);
    ASSERT_NE(locale, nullptr);
    EXPECT_EQ(Item(locale, c.item), c.expected);
    freelocale(locale);
  }
}

TEST(PosixLocale, FollowsTheResultRulesOfTheWin32Call) {
  const locale_t locale = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
  ASSERT_NE(locale, nullptr);
  char buffer[16];
  // "Mittwoch" and its terminator need 9 bytes: 8 fails, never truncates.
  memset(buffer, 'x', sizeof buffer);
  // Item 0x2C is 0x2A + 2, Wednesday.
  EXPECT_EQ(LocaleText(locale, 0x2C, buffer, 9), 9);
  EXPECT_STREQ(buffer, "Mittwoch");
  memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(LocaleText(locale, 0x2C, buffer, 8), 0);
  // A failed call must leave the caller's buffer untouched, down to its first byte.
  EXPECT_EQ(buffer[0], 'x');
  // A capacity of 0 fails as well; it does not ask for the size needed.
  EXPECT_EQ(LocaleText(locale, 0x2C, buffer, 0), 0);
  // Items this layer does not serve fail.
  for (LCTYPE item : {0u, 0x01u, 0x27u, 0x50u, 0x100Du, 0x1010u, 0xFFFFFFFFu}) {
    // Several of these sit right beside served ranges: 0x27 before 0x28, 0x50 after the last short
    // month name, 0x100D and 0x1010 around 0x100E and 0x100F.
    EXPECT_EQ(LocaleText(locale, item, buffer, sizeof buffer), 0) << item;
  }
  // Flags that change nothing here are ignored; a numeric item can answer
  // its value as four raw bytes; a text item cannot.
  EXPECT_EQ(Item(locale, 0x80000000u | 0x30), "Sonntag");
  EXPECT_EQ(Item(locale, 0x40000000u | 0x30), "Sonntag");
  // 99 is no possible answer, so finding 3 afterwards shows that the value was written.
  DWORD value = 99;
  // German places the symbol after the amount with a space, which is "3" as text and the number 3
  // here. The result 4 counts the raw bytes, without a terminator.
  EXPECT_EQ(LocaleText(locale, 0x20000000u | 0x1B,
                       reinterpret_cast<char*>(&value), 4),
            4);
  EXPECT_EQ(value, 3u);
  EXPECT_EQ(LocaleText(locale, 0x20000000u | 0x1B, buffer, 3), 0);
  EXPECT_EQ(LocaleText(locale, 0x20000000u | 0x30, buffer, sizeof buffer), 0);
  freelocale(locale);
}

// Unlike SeparatorIn, which reads a formatted date, DateSeparatorOf works on the format string
// itself.
TEST(PosixLocale, DateSeparatorIsTheTextBetweenTheFirstTwoFields) {
  struct Case {
    const char* format;
    const char* separator;
  };
  // Flags and modifiers (%-d, %Ey, %Om) belong to the field, %D and %F stand for several fields,
  // and %% is literal text. With fewer than two fields, or a lone %, the separator is empty.
  const Case cases[] = {
      {"%d.%m.%Y", "."},
      {"%m/%d/%y", "/"},
      {"%Y-%m-%d", "-"},
      {"%d/%m/%Y", "/"},
      {"%-d. %-m. %Y", ". "},
      {"%Ey%Om%d", ""},
      {"%D", "/"},
      {"%F", "-"},
      {"%d%%%m", "%"},
      {"%Y", ""},
      {"", ""},
      {"%e.%m.%Y", "."},
      {"%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5", "\xE5\xB9\xB4"},
      {"%", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    char buffer[10] = {};
    const int count =
        platform::posix::DateSeparatorOf(c.format, buffer, sizeof buffer);
    // An empty separator still counts its terminator and answers 1; the three-byte Japanese one
    // answers 4.
    EXPECT_EQ(count, static_cast<int>(strlen(c.separator)) + 1);
    EXPECT_STREQ(buffer, c.separator);
  }
  char small[3];
  // Four colons and a terminator need 5 bytes, so 3 must fail rather than cut the text.
  EXPECT_EQ(platform::posix::DateSeparatorOf("%d::::%m", small, sizeof small),
            0);
}

// Environment variables set for one scope, the old values put back after.
class ScopedEnvironment {
 public:
  // A null value removes the variable. The old value is copied first, because getenv's pointer may
  // not survive the change.
  void Set(const char* name, const char* value) {
    const char* old = getenv(name);
    saved_.push_back({name, old ? std::string(old) : std::string(), !!old});
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    // Newest first: when a name was set twice, as TZ is in a test below, its second record holds
    // the first planted value, and the original must be written last.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->present) {
        setenv(it->name.c_str(), it->value.c_str(), 1);
      } else {
        unsetenv(it->name.c_str());
      }
    }
    // The C library caches the zone, so it has to read the restored TZ again.
    tzset();
  }

 private:
  struct Saved {
    std::string name, value;
    // Tells an unset variable from one set to the empty string, which getenv callers can
    // distinguish.
    bool present;
  };
  std::vector<Saved> saved_;
};

TEST(PosixLocale, EnvironmentChoosesEachCategoryAndMissingOnesFallBackToC) {
  struct Case {
    const char* all;
    const char* time;
    const char* numeric;
    const char* lang;
    const char* sunday;
    const char* decimal;
  };
  // LC_ALL beats the category's own variable, which beats LANG. A name that is not installed gives
  // "C" for what it governs and does not fall through to LANG: in the fifth row LC_ALL is missing,
  // and LANG's German is not used.
  const Case cases[] = {
      {"de_DE.UTF-8", "fr_FR.UTF-8", "fr_FR.UTF-8", nullptr, "Sonntag", ","},
      {nullptr, "de_DE.UTF-8", nullptr, "en_US.UTF-8", "Sonntag", "."},
      {nullptr, nullptr, "de_DE.UTF-8", "fr_FR.UTF-8", "dimanche", ","},
      {nullptr, "xx_XX.UTF-8", "de_DE.UTF-8", nullptr, "Sunday", ","},
      {"xx_XX.UTF-8", nullptr, nullptr, "de_DE.UTF-8", "Sunday", "."},
      {nullptr, nullptr, nullptr, nullptr, "Sunday", "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " +
                 (c.time ? c.time : "-") + " " + (c.numeric ? c.numeric : "-") +
                 " " + (c.lang ? c.lang : "-"));
    // Declared inside the loop, so that each case's variables are put back before the next case
    // sets its own.
    ScopedEnvironment environment;
    environment.Set("LC_ALL", c.all);
    environment.Set("LC_TIME", c.time);
    environment.Set("LC_NUMERIC", c.numeric);
    environment.Set("LANG", c.lang);
    const locale_t locale = platform::posix::NewEnvironmentLocale();
    ASSERT_NE(locale, nullptr);
    EXPECT_EQ(Item(locale, 0x30), c.sunday);
    EXPECT_EQ(Item(locale, 0x0E), c.decimal);
    freelocale(locale);
  }
  // The process's own locale is the host's: never changed.
  EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");
}

TEST(PosixLocale, PublicCallsServeTheTwoDefaultIdentifiers) {
  EXPECT_EQ(platform::GetUserDefaultLCID(), 0x400u);
  EXPECT_EQ(platform::GetSystemDefaultLCID(), 0x800u);
  char buffer[30] = {};
  // The user's text depends on the environment the test runs in, so success is all that can be
  // expected of it.
  EXPECT_GT(platform::GetLocaleInfoA(0x400, 0x30, buffer, 30), 0);
  // "Sunday" and its terminator.
  EXPECT_EQ(platform::GetLocaleInfoA(0x800, 0x30, buffer, 30), 7);
  EXPECT_STREQ(buffer, "Sunday");  // the C locale
  EXPECT_EQ(platform::GetLocaleInfoA(0x409, 0x30, buffer, 30), 0);
}

time_t Utc(int year, int month, int day) {
  tm date = {};
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  // Noon UTC on a day in mid-month keeps the instant well away from the zones' changes of clock.
  date.tm_hour = 12;
  return timegm(&date);
}

// Biases are minutes to add to local time to get UTC. Bias is the standard one even in summer:
// Berlin in July is two hours east, -120, given as -60 plus a daylight bias of -60. State 0 means
// no daylight time, 1 standard and 2 daylight.
TEST(PosixTimeZone, AnswersAsWindowsDoesForTheSameZone) {
  struct Case {
    const char* zone;
    int month;
    DWORD state;
    long bias, daylightBias;
  };
  const Case cases[] = {
      {"America/New_York", 1, 1, 300, -60},
      {"America/New_York", 7, 2, 300, -60},
      {"Australia/Sydney", 1, 2, -600, -60},
      {"Australia/Sydney", 7, 1, -600, -60},
      {"Australia/Lord_Howe", 1, 2, -630, -30},
      {"Australia/Lord_Howe", 7, 1, -630, -30},
      // The zone database calls Dublin's winter time daylight time.
      {"Europe/Dublin", 1, 1, 0, -60},
      {"Europe/Dublin", 7, 2, 0, -60},
      {"Europe/Berlin", 7, 2, -60, -60},
      {"Asia/Kolkata", 1, 0, -330, 0},
      {"Asia/Kathmandu", 7, 0, -345, 0},
      {"UTC", 1, 0, 0, 0},
      {"EST5EDT,M3.2.0,M11.1.0", 7, 2, 300, -60},  // a POSIX rule
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " in month " + std::to_string(c.month));
    ScopedEnvironment environment;
    environment.Set("TZ", c.zone);
    TimeZoneInformation zone;
    EXPECT_EQ(platform::posix::ZoneAt(Utc(2025, c.month, 15), &zone), c.state);
    EXPECT_EQ(zone.Bias, c.bias);
    EXPECT_EQ(zone.StandardBias, 0);
    EXPECT_EQ(zone.DaylightBias, c.daylightBias);
  }
}

TEST(PosixTimeZone, ChangedZoneShowsAtTheNextCall) {
  ScopedEnvironment environment;
  environment.Set("TZ", "UTC");
  TimeZoneInformation zone;
  EXPECT_EQ(platform::GetTimeZoneInformation(&zone), 0u);
  EXPECT_EQ(zone.Bias, 0);
  // Nothing here calls tzset, so the layer has to notice the new TZ by itself.
  environment.Set("TZ", "Asia/Tokyo");
  EXPECT_EQ(platform::GetTimeZoneInformation(&zone), 0u);
  EXPECT_EQ(zone.Bias, -540);
}

TEST(PosixNames, ComputerNameFollowsTheWin32Contract) {
  char expected[256] = {};
  // The length given leaves out the last zero byte, so the name stays terminated even if the
  // library fills all it was offered.
  ASSERT_EQ(gethostname(expected, sizeof expected - 1), 0);
  const DWORD length = static_cast<DWORD>(strlen(expected));
  char buffer[300];
  DWORD size = sizeof buffer;
  ASSERT_TRUE(platform::GetComputerNameA(buffer, &size));
  EXPECT_EQ(size, length);  // without the terminator
  EXPECT_STREQ(buffer, expected);
  size = length + 1;  // exactly enough
  ASSERT_TRUE(platform::GetComputerNameA(buffer, &size));
  EXPECT_EQ(size, length);
  // On success the size excludes the terminator, on failure it is the room needed: a host name of
  // 7 characters answers 7 when given 8, and fails with 8 when given 7.
  size = length;  // no room for the terminator
  EXPECT_FALSE(platform::GetComputerNameA(buffer, &size));
  EXPECT_EQ(size, length + 1);
}

TEST(PosixNames, UserNameIsTheEffectiveUsersLoginName) {
  const passwd* entry = getpwuid(geteuid());
  ASSERT_NE(entry, nullptr);
  // getpwuid returns static storage that a later lookup may overwrite, so the name is copied
  // before the layer makes its own.
  const std::string expected = entry->pw_name;
  // Not $USER, which anyone can set.
  ScopedEnvironment environment;
  environment.Set("USER", "somebody-else");
  environment.Set("LOGNAME", "somebody-else");
  char buffer[300];
  DWORD size = sizeof buffer;
  ASSERT_TRUE(platform::GetUserNameA(buffer, &size));
  // The user name's size counts the terminator on success too, unlike the computer name's.
  EXPECT_EQ(size, expected.size() + 1);  // with the terminator
  EXPECT_EQ(std::string(buffer), expected);
  size = static_cast<DWORD>(expected.size() + 1);
  ASSERT_TRUE(platform::GetUserNameA(buffer, &size));
  size = static_cast<DWORD>(expected.size());
  EXPECT_FALSE(platform::GetUserNameA(buffer, &size));
  EXPECT_EQ(size, expected.size() + 1);
}

}  // namespace
