// The POSIX layer's texts against the C library's own data, read here
// through other interfaces than the layer uses (strftime and localeconv
// instead of nl_langinfo_l and its item mapping), over many locales, the
// locales of the environment's variables, and locales of the tests' own.
#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>
#include <monetary.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <memory>
#include <string>
#include <vector>

#include "localeinfo/locale_items.h"
#include "platform/posix/posix_platform.h"
#include "tests/support/scoped_environment.h"

namespace {

using platform::DWORD;
using platform::LCTYPE;
using platform::posix::QueryTextTable;
using platform::posix::TextTable;

// A locale's table, as the layer makes it once for the user's locale.
std::unique_ptr<TextTable> TextsOf(locale_t locale) {
  auto texts = std::make_unique<TextTable>();
  platform::posix::MakeTextTable(locale, texts.get());
  return texts;
}

// A byte no text here holds, which a buffer is filled with first, so that a
// lost terminator or a byte written past one shows.
constexpr char kUnwritten = '\x5A';

// The layer's answer for an item, or "<failed>". The text and its NUL are
// all that is written.
std::string Item(const TextTable& texts, LCTYPE item, int capacity = 200) {
  char buffer[256];
  memset(buffer, kUnwritten, sizeof buffer);
  const int count = QueryTextTable(texts, item, buffer, capacity);
  const int untouched = count > 0 ? count : 0;
  EXPECT_EQ(std::string(buffer + untouched, sizeof buffer - untouched),
            std::string(sizeof buffer - untouched, kUnwritten))
      << item;
  if (count <= 0) return "<failed>";
  EXPECT_EQ(buffer[count - 1], '\0') << item;
  EXPECT_EQ(strlen(buffer) + 1, static_cast<size_t>(count)) << item;
  return std::string(buffer, static_cast<size_t>(count - 1));
}
std::string Item(locale_t locale, LCTYPE item, int capacity = 200) {
  return Item(*TextsOf(locale), item, capacity);
}

// strftime in the process's global locale, which these tests set.
std::string Strftime(const char* format, int year, int month, int day) {
  tm date = {};
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  date.tm_hour = 9;
  timegm(&date);  // fills in the day of the week
  char text[128] = {};
  strftime(text, sizeof text, format, &date);
  return text;
}

class GlobalLocale {
 public:
  explicit GlobalLocale(const char* name) : saved_(setlocale(LC_ALL, nullptr)) {
    ok_ = setlocale(LC_ALL, name) != nullptr;
  }
  ~GlobalLocale() { setlocale(LC_ALL, saved_.c_str()); }
  bool ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_;
};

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

TEST(PosixLocale, ItemsMatchTheCLibrary) {
  for (const char* name : kLocales) {
    SCOPED_TRACE(name);
    GlobalLocale global(name);
    ASSERT_TRUE(global.ok()) << name << " is not installed";
    const locale_t locale = newlocale(LC_ALL_MASK, name, nullptr);
    ASSERT_NE(locale, nullptr);
    const auto table = TextsOf(locale);
    const TextTable& texts = *table;

    // 2024-01-01 was a Monday: Win32 day items 1..7 are Monday..Sunday.
    for (int day = 0; day < 7; ++day) {
      EXPECT_EQ(Item(texts, 0x2A + day), Strftime("%A", 2024, 1, 1 + day));
      EXPECT_EQ(Item(texts, 0x31 + day), Strftime("%a", 2024, 1, 1 + day));
    }
    for (int month = 0; month < 12; ++month) {
      // %OB and %Ob: the forms of a month name shown alone.
      EXPECT_EQ(Item(texts, 0x38 + month), Strftime("%OB", 2024, month + 1, 1));
      EXPECT_EQ(Item(texts, 0x44 + month), Strftime("%Ob", 2024, month + 1, 1));
    }
    EXPECT_EQ(Item(texts, 0x100E), "");
    EXPECT_EQ(Item(texts, 0x100F), "");
    EXPECT_EQ(Item(texts, 0x28), Strftime("%p", 2024, 1, 1));  // 09:00

    const lconv* conventions = localeconv();
    EXPECT_EQ(Item(texts, 0x0E), conventions->decimal_point);
    EXPECT_EQ(Item(texts, 0x0F), conventions->thousands_sep);
    EXPECT_EQ(Item(texts, 0x14), conventions->currency_symbol);
    EXPECT_EQ(Item(texts, 0x0D),
              nl_langinfo(_NL_MEASUREMENT_MEASUREMENT)[0] == 1 ? "0" : "1");
    freelocale(locale);
  }
}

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
      {"ja_JP.UTF-8", 0x1D, "/"},               // %Y年%m月%d日: no separator
      {"ko_KR.UTF-8", 0x1D, "/"},               // %Y년 %m월 %d일
      {"eu_ES.UTF-8", 0x1D, "/"},               // %a, %Y.eko %bren %da
      {"or_IN", 0x1D, "-"},                     // %Od-%Om-%Oy
      {"C", 0x1D, "/"},                         // %m/%d/%y
      {"da_DK.UTF-8", 0x1B, "2"},               // kr. 1.234,50
      {"th_TH.UTF-8", 0x1B, "2"},
      {"de_DE.ISO-8859-1", 0x3A, "M\xE4rz"},  // the locale's own codeset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " item " + std::to_string(c.item));
    const locale_t locale = newlocale(LC_ALL_MASK, c.locale, nullptr);
    ASSERT_NE(locale, nullptr);
    EXPECT_EQ(Item(locale, c.item), c.expected);
    freelocale(locale);
  }
}

TEST(PosixLocale, FollowsTheResultRulesOfTheWin32Call) {
  const locale_t made = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
  ASSERT_NE(made, nullptr);
  const auto table = TextsOf(made);
  const TextTable& locale = *table;
  freelocale(made);
  char buffer[16];
  // "Mittwoch" and its terminator need 9 bytes: 8 fails, never truncates.
  memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(QueryTextTable(locale, 0x2C, buffer, 9), 9);
  EXPECT_STREQ(buffer, "Mittwoch");
  memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(QueryTextTable(locale, 0x2C, buffer, 8), 0);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(QueryTextTable(locale, 0x2C, buffer, 0), 0);
  // Items this layer does not serve fail.
  for (LCTYPE item : {0u, 0x01u, 0x27u, 0x50u, 0x100Du, 0x1010u, 0xFFFFFFFFu}) {
    EXPECT_EQ(QueryTextTable(locale, item, buffer, sizeof buffer), 0) << item;
  }
  // Flags that change nothing here are ignored, by text and numeric items
  // alike (LOCALE_NOUSEROVERRIDE, LOCALE_USE_CP_ACP); a numeric item can
  // answer its value as four raw bytes; a text item cannot.
  for (const LCTYPE flags : {0x80000000u, 0x40000000u, 0xC0000000u}) {
    SCOPED_TRACE(flags);
    EXPECT_EQ(Item(locale, flags | 0x30), "Sonntag");
    EXPECT_EQ(Item(locale, flags | 0x0D), "0");
    EXPECT_EQ(Item(locale, flags | 0x1B), "3");
    DWORD number = 99;
    EXPECT_EQ(QueryTextTable(locale, flags | 0x20000000u | 0x0D,
                             reinterpret_cast<char*>(&number), 4),
              4);
    EXPECT_EQ(number, 0u);
  }
  DWORD value = 99;
  EXPECT_EQ(QueryTextTable(locale, 0x20000000u | 0x1B,
                           reinterpret_cast<char*>(&value), 4),
            4);
  EXPECT_EQ(value, 3u);
  EXPECT_EQ(QueryTextTable(locale, 0x20000000u | 0x1B, buffer, 3), 0);
  // A numeric item's digit and NUL need 2 bytes, its number 4: a smaller
  // buffer fails and is left as it was.
  for (LCTYPE item : {0x0Du, 0x1Bu}) {
    SCOPED_TRACE(item);
    EXPECT_EQ(Item(locale, item, 2), item == 0x0D ? "0" : "3");
    EXPECT_EQ(Item(locale, item, 1), "<failed>");
    EXPECT_EQ(Item(locale, 0x20000000u | item, 3), "<failed>");
  }
  EXPECT_EQ(QueryTextTable(locale, 0x20000000u | 0x30, buffer, sizeof buffer),
            0);
  // A locale that could not be made serves nothing.
  const auto empty = TextsOf(nullptr);
  const TextTable& none = *empty;
  EXPECT_EQ(QueryTextTable(none, 0x30, buffer, sizeof buffer), 0);
  EXPECT_EQ(QueryTextTable(none, 0x0D, buffer, sizeof buffer), 0);
}

// Every locale `locale -a` lists.
std::vector<std::string> InstalledLocales() {
  std::vector<std::string> names;
  FILE* list = popen("locale -a", "r");
  if (!list) return names;
  char line[256];
  while (fgets(line, sizeof line, list)) {
    line[strcspn(line, "\n")] = '\0';
    names.push_back(line);
  }
  pclose(list);
  return names;
}

// No day or month name of any installed UTF-8 locale is lost for its
// bytes: each that would fit the Windows buffer in characters fits its
// method's buffer and is glibc's text, byte for byte.
TEST(PosixLocale, EveryUtf8LocaleKeepsEveryDayAndMonthName) {
  struct Names {
    LCTYPE first;
    int count;
    nl_item glibc;  // glibc's item for Sunday or January
    bool days;
    int capacity;
  };
  const Names names[] = {
      {0x2A, 7, DAY_1, true, localeinfo::kDayNameCapacity},
      {0x31, 7, ABDAY_1, true, localeinfo::kDayNameAbbrevCapacity},
      {0x38, 12, ALTMON_1, false, localeinfo::kMonthNameCapacity},
      {0x44, 12, _NL_ABALTMON_1, false, localeinfo::kMonthNameAbbrevCapacity},
  };
  constexpr int kPerCharacter = localeinfo::kBytesPerCharacter;
  const auto Characters = [](const std::string& text) {
    int count = 0;
    for (const char c : text)
      count += (static_cast<unsigned char>(c) >> 6) != 2;
    return count;
  };
  int utf8 = 0, failed = 0;
  for (const std::string& name : InstalledLocales()) {
    const locale_t locale = newlocale(LC_ALL_MASK, name.c_str(), nullptr);
    if (!locale) continue;
    if (strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0) {
      ++utf8;
      SCOPED_TRACE(name);
      const auto texts = TextsOf(locale);
      for (const Names& item : names) {
        for (int i = 0; i < item.count; ++i) {
          // Win32 days run Monday to Sunday, glibc's Sunday to Saturday.
          const int glibc = item.days ? (i + 1) % 7 : i;
          const std::string text = nl_langinfo_l(item.glibc + glibc, locale);
          const bool fits = text.size() < static_cast<size_t>(item.capacity);
          EXPECT_EQ(Item(*texts, item.first + i, item.capacity),
                    fits ? text : "<failed>")
              << "item " << item.first + i;
          // Only a text with more characters than the Windows buffer
          // holds may fail (shn_MM's abbreviations of Wednesday and
          // Thursday are 19).
          if (!fits) {
            ++failed;
            EXPECT_GE(Characters(text), item.capacity / kPerCharacter);
          }
        }
      }
    }
    freelocale(locale);
  }
  EXPECT_GT(utf8, 100);
  EXPECT_LE(failed, 2);
}

// Every installed locale: the currency symbol's side and spacing are
// those of the C library's own strfmon for a positive amount.
TEST(PosixLocale, CurrencyPlacementIsTheCLibrarysOwn) {
  int checked = 0;
  for (const std::string& name : InstalledLocales()) {
    const locale_t locale = newlocale(LC_ALL_MASK, name.c_str(), nullptr);
    if (!locale) continue;
    SCOPED_TRACE(name);
    const std::string symbol = nl_langinfo_l(CURRENCY_SYMBOL, locale);
    char formatted[128] = {};
    ASSERT_GT(strfmon_l(formatted, sizeof formatted - 1, locale, "%n", 1234.5),
              0);
    const std::string amount = formatted;
    const std::string code = Item(*TextsOf(locale), 0x1B);
    const size_t first = amount.find_first_of("0123456789");
    const size_t last = amount.find_last_of("0123456789");
    ASSERT_NE(first, std::string::npos) << amount;
    if (symbol.empty()) {
      EXPECT_EQ(code, "0");
    } else if (code == "0" || code == "2") {
      // Before the amount: the symbol, then a space only for "2".
      const size_t at = amount.find(symbol);
      ASSERT_LT(at, first) << amount << " code " << code;
      EXPECT_EQ(amount[at + symbol.size()] == ' ', code == "2") << amount;
    } else {
      const size_t at = amount.rfind(symbol);
      ASSERT_NE(at, std::string::npos) << amount;
      ASSERT_GT(at, last) << amount << " code " << code;
      EXPECT_EQ(amount[at - 1] == ' ', code == "3") << amount;
    }
    ++checked;
    freelocale(locale);
  }
  EXPECT_GT(checked, 300);
}

// Every text is in LC_CTYPE's codeset, whatever codeset each category's
// own locale has; what that codeset cannot hold is '?'.
TEST(PosixLocale, EveryTextIsInTheCodesetOfLcCtype) {
  struct Case {
    const char* ctype;
    const char* time;
    const char* monetary;
    const char* numeric;  // null: LANG's
    const char* march;
    const char* currency;
    const char* thousands;
  };
  const Case cases[] = {
      {"en_US.UTF-8", "de_DE.ISO-8859-1", "de_DE.ISO-8859-1", nullptr,
       "M\xC3\xA4rz", "EUR", ","},
      {"de_DE.ISO-8859-1", "de_DE.UTF-8", "de_DE.UTF-8", nullptr, "M\xE4rz",
       "?", "."},
      {"de_DE@euro", "de_DE.UTF-8", "de_DE.UTF-8", nullptr, "M\xE4rz", "\xA4",
       "."},  // 8859-15
      {"C", "de_DE.UTF-8", "ja_JP.UTF-8", nullptr, "M?rz", "?", ""},
      {"ja_JP.EUC-JP", "ja_JP.UTF-8", "ja_JP.UTF-8", nullptr, "3\xB7\xEE",
       "\xA1\xEF", ","},
      // Money and numbers in a codeset of their own, neither LC_CTYPE's nor
      // UTF-8: the euro sign is 0xA4 in 8859-15, the no-break space 0xA0 in
      // 8859-1.
      {"en_US.UTF-8", "de_DE.UTF-8", "de_DE@euro", nullptr, "M\xC3\xA4rz",
       "\xE2\x82\xAC", ","},
      {"en_US.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", "fr_FR", "M\xC3\xA4rz",
       "\xE2\x82\xAC", "\xC2\xA0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ctype) + " " + c.time + " " + c.monetary + " " +
                 (c.numeric ? c.numeric : "-"));
    ScopedEnvironment environment;
    environment.Set("LC_ALL", nullptr);
    environment.Set("LANG", c.ctype);
    environment.Set("LC_TIME", c.time);
    environment.Set("LC_MONETARY", c.monetary);
    environment.Set("LC_NUMERIC", c.numeric);
    const locale_t locale = platform::posix::NewEnvironmentLocale();
    ASSERT_NE(locale, nullptr);
    const auto texts = TextsOf(locale);
    EXPECT_EQ(Item(*texts, 0x3A), c.march);
    EXPECT_EQ(Item(*texts, 0x14), c.currency);
    EXPECT_EQ(Item(*texts, 0x0F), c.thousands);
    freelocale(locale);
  }
}

// A locale of this test's own, made with localedef into a temporary
// directory that LOCPATH names, for texts no installed locale has: every
// length of UTF-8 sequence at its edges, texts of the lengths where the
// layer's copy changes its moves, and a date separator that only Unicode's
// classes tell from a letter.
class OwnLocale {
 public:
  static constexpr const char* kName = "xx_XX.UTF-8";

  // `time` is the body of an LC_TIME definition.
  explicit OwnLocale(const std::string& time) {
    char directory[] = "/tmp/localeinfo-locale-XXXXXX";
    if (!mkdtemp(directory)) return;
    directory_ = directory;
    const std::string source = directory_ + "/source";
    FILE* file = fopen(source.c_str(), "w");
    if (!file) return;
    fprintf(file, "LC_TIME\n%sEND LC_TIME\n", time.c_str());
    fclose(file);
    // Only LC_TIME is defined: -c writes it despite the warnings for the
    // other categories.
    const std::string command = "localedef -c -i '" + source + "' -f UTF-8 '" +
                                directory_ + "/" + kName + "' >/dev/null 2>&1";
    const int status = system(command.c_str());
    (void)status;  // 1 for the warnings alone; the file tells
    environment_.Set("LOCPATH", directory_.c_str());
    // The codeset is C.UTF-8's; the time texts are this locale's.
    base_ = newlocale(LC_ALL_MASK, "C.UTF-8", nullptr);
    if (base_) {
      const locale_t made = newlocale(LC_TIME_MASK, kName, base_);
      if (made) {
        locale_ = made;
        base_ = nullptr;
      }
    }
  }
  ~OwnLocale() {
    if (locale_) freelocale(locale_);
    if (base_) freelocale(base_);
    if (!directory_.empty()) {
      const int status = system(("rm -rf '" + directory_ + "'").c_str());
      (void)status;
    }
  }
  OwnLocale(const OwnLocale&) = delete;
  OwnLocale& operator=(const OwnLocale&) = delete;

  locale_t get() const { return locale_; }

 private:
  std::string directory_;
  ScopedEnvironment environment_;
  locale_t base_ = nullptr;
  locale_t locale_ = nullptr;
};

// `<Uxxxx>` for each code point, as a locale definition spells them.
std::string Symbols(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) {
    char symbol[16];
    snprintf(symbol, sizeof symbol, c > 0xFFFF ? "<U%08X>" : "<U%04X>",
             static_cast<unsigned>(c));
    out += symbol;
  }
  return out;
}

TEST(PosixLocale, OwnLocaleReachesEveryUtf8LengthAndEveryCopyLength) {
  // Sunday first, as LC_TIME lists them. The day names sit at the edges of
  // UTF-8's two-, three- and four-byte forms and around the surrogates;
  // the abbreviations and month names are 0 to 21 bytes long.
  const std::u32string days[] = {
      U"\u0800",       U"\u07FF", U"\U00010000",      U"\U0010FFFD",
      U"\uD7FB\uE000", U"\uFFFD", U"\u3042\U00020000"};
  const char* const dayBytes[] = {"\xE0\xA0\x80",
                                  "\xDF\xBF",
                                  "\xF0\x90\x80\x80",
                                  "\xF4\x8F\xBF\xBD",
                                  "\xED\x9F\xBB\xEE\x80\x80",
                                  "\xEF\xBF\xBD",
                                  "\xE3\x81\x82\xF0\xA0\x80\x80"};
  std::string time = "day ";
  for (const auto& day : days) time += "\"" + Symbols(day) + "\";";
  time.back() = '\n';
  const std::string letters = "abcdefghijklmnopqrstu";
  const size_t abbreviations[] = {0, 1, 2, 3, 4, 7, 8};
  time += "abday ";
  for (const size_t n : abbreviations)
    time += "\"" + letters.substr(0, n) + "\";";
  time.back() = '\n';
  const size_t months[] = {9, 15, 16, 17, 5, 6, 10, 11, 12, 13, 14, 21};
  time += "mon ";
  for (const size_t n : months) time += "\"" + letters.substr(0, n) + "\";";
  time.back() = '\n';
  time += "abmon ";
  for (const size_t n : months) {
    time += "\"" + Symbols(std::u32string(n % 4 + 1, U'\u00E9')) + "\";";
  }
  time.back() = '\n';
  // An ideographic comma parts the fields: punctuation to Unicode, so the
  // separator, though it is no ASCII.
  time +=
      "d_fmt \"%d" + Symbols(U"\u3001") + "%b" + Symbols(U"\u3001") + "%Y\"\n";
  time +=
      "d_t_fmt \"%a %d %b %Y\"\nt_fmt \"%H:%M\"\nam_pm \"AM\";\"PM\"\n"
      "t_fmt_ampm \"\"\n";
  const OwnLocale own(time);
  ASSERT_NE(own.get(), nullptr) << "localedef made no locale";
  const auto texts = TextsOf(own.get());

  // Win32 numbers the days from Monday: Sunday is the seventh.
  const auto dayItem = [](int sunday0) {
    return static_cast<LCTYPE>(0x2A + (sunday0 + 6) % 7);
  };
  for (int day = 0; day < 7; ++day) {
    SCOPED_TRACE(day);
    // The C library's own bytes, and what Unicode says they are.
    const std::string glibc = nl_langinfo_l(DAY_1 + day, own.get());
    EXPECT_EQ(glibc, dayBytes[day]);
    EXPECT_EQ(Item(*texts, dayItem(day)), glibc);
  }
  // Each text fits a buffer of its length and NUL exactly, and not one
  // byte less; nothing is written past its NUL.
  struct Text {
    LCTYPE item;
    nl_item glibc;
  };
  std::vector<Text> all;
  for (int day = 0; day < 7; ++day) {
    all.push_back({dayItem(day), static_cast<nl_item>(DAY_1 + day)});
    all.push_back({static_cast<LCTYPE>(dayItem(day) + 7),
                   static_cast<nl_item>(ABDAY_1 + day)});
  }
  for (int month = 0; month < 12; ++month) {
    all.push_back({static_cast<LCTYPE>(0x38 + month),
                   static_cast<nl_item>(ALTMON_1 + month)});
    all.push_back({static_cast<LCTYPE>(0x44 + month),
                   static_cast<nl_item>(_NL_ABALTMON_1 + month)});
  }
  for (const Text& t : all) {
    SCOPED_TRACE(t.item);
    const std::string expected = nl_langinfo_l(t.glibc, own.get());
    const int fits = static_cast<int>(expected.size()) + 1;
    EXPECT_EQ(Item(*texts, t.item, fits), expected);
    EXPECT_EQ(Item(*texts, t.item, fits - 1), "<failed>");
  }
  EXPECT_EQ(Item(*texts, 0x1D), "\xE3\x80\x81");
}

TEST(PosixLocale, MonthNamesOfACLibraryWithoutStandaloneFormsAreItsOnlyForms) {
  // Before glibc 2.27 locales have no alt_mon or ab_alt_mon, and the C
  // library answers "" for those items: a locale that defines them empty
  // answers the same.
  const OwnLocale own(
      "day \"a\";\"b\";\"c\";\"d\";\"e\";\"f\";\"g\"\n"
      "abday \"a\";\"b\";\"c\";\"d\";\"e\";\"f\";\"g\"\n"
      "mon \"jan\";\"feb\";\"mar\";\"apr\";\"may\";\"jun\";\"jul\";\"aug\";"
      "\"sep\";\"oct\";\"nov\";\"dec\"\n"
      "abmon \"ja\";\"fe\";\"ma\";\"ap\";\"my\";\"jn\";\"jl\";\"au\";\"se\";"
      "\"oc\";\"no\";\"de\"\n"
      "alt_mon \"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\"\n"
      "ab_alt_mon \"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\"\n"
      "d_fmt \"%d.%m.%Y\"\nd_t_fmt \"%a %d %b %Y\"\nt_fmt \"%H:%M\"\n"
      "am_pm \"AM\";\"PM\"\nt_fmt_ampm \"\"\n");
  ASSERT_NE(own.get(), nullptr) << "localedef made no locale";
  ASSERT_STREQ(nl_langinfo_l(ALTMON_1, own.get()), "");
  const auto texts = TextsOf(own.get());
  EXPECT_EQ(Item(*texts, 0x38), "jan");  // January
  EXPECT_EQ(Item(*texts, 0x43), "dec");  // December
  EXPECT_EQ(Item(*texts, 0x44), "ja");
  EXPECT_EQ(Item(*texts, 0x4F), "de");
  EXPECT_EQ(Item(*texts, 0x2A), "b");   // Monday: days are untouched
  EXPECT_EQ(Item(*texts, 0x100E), "");  // the thirteenth month stays empty
}

TEST(PosixLocale, EnvironmentChoosesEachCategoryAndMissingOnesFallBackToC) {
  struct Case {
    const char* all;
    const char* time;
    const char* numeric;
    const char* measurement;
    const char* lang;
    const char* sunday;
    const char* decimal;
    const char* measure;  // "0" metric, "1" U.S.
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "fr_FR.UTF-8", "fr_FR.UTF-8", "en_US.UTF-8", nullptr,
       "Sonntag", ",", "0"},
      {nullptr, "de_DE.UTF-8", nullptr, nullptr, "en_US.UTF-8", "Sonntag", ".",
       "1"},
      {nullptr, nullptr, "de_DE.UTF-8", nullptr, "fr_FR.UTF-8", "dimanche", ",",
       "0"},
      {nullptr, "xx_XX.UTF-8", "de_DE.UTF-8", nullptr, nullptr, "Sunday", ",",
       "0"},
      {"xx_XX.UTF-8", nullptr, nullptr, nullptr, "de_DE.UTF-8", "Sunday", ".",
       "0"},
      {nullptr, nullptr, nullptr, nullptr, nullptr, "Sunday", ".", "0"},
      // The measurement system is LC_MEASUREMENT's, not LANG's.
      {nullptr, nullptr, nullptr, "en_US.UTF-8", "de_DE.UTF-8", "Sonntag", ",",
       "1"},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", "en_US.UTF-8", "Sunday", ".",
       "0"},
      {nullptr, nullptr, nullptr, "xx_XX.UTF-8", "en_US.UTF-8", "Sunday", ".",
       "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " +
                 (c.time ? c.time : "-") + " " + (c.numeric ? c.numeric : "-") +
                 " " + (c.measurement ? c.measurement : "-") + " " +
                 (c.lang ? c.lang : "-"));
    ScopedEnvironment environment;
    environment.Set("LC_ALL", c.all);
    environment.Set("LC_TIME", c.time);
    environment.Set("LC_NUMERIC", c.numeric);
    environment.Set("LC_MEASUREMENT", c.measurement);
    environment.Set("LANG", c.lang);
    const locale_t locale = platform::posix::NewEnvironmentLocale();
    ASSERT_NE(locale, nullptr);
    EXPECT_EQ(Item(locale, 0x30), c.sunday);
    EXPECT_EQ(Item(locale, 0x0E), c.decimal);
    EXPECT_EQ(Item(locale, 0x0D), c.measure);
    freelocale(locale);
  }
  // The process's own locale is the host's: never changed.
  EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");
}

// The locales of tests/support/make_test_locales, in the folder that
// LOCALEINFO_TEST_LOCALES names: German and French in ISO-8859-1 under a
// codeset name that no iconv module has, and day names in LC_TIME data
// that begin with a surrogate or with U+10FFFF.
class TestLocales : public testing::Test {
 protected:
  void SetUp() override {
    const char* folder = getenv("LOCALEINFO_TEST_LOCALES");
    ASSERT_NE(folder, nullptr)
        << "LOCALEINFO_TEST_LOCALES names make_test_locales' folder";
    environment_.Set("LOCPATH", folder);
  }

  // The table of the locale that LANG and the category variables (null:
  // unset) choose.
  static std::unique_ptr<TextTable> Texts(const char* lang, const char* ctype,
                                          const char* time,
                                          const char* numeric) {
    ScopedEnvironment environment;
    environment.Set("LC_ALL", nullptr);
    environment.Set("LANG", lang);
    environment.Set("LC_CTYPE", ctype);
    environment.Set("LC_TIME", time);
    environment.Set("LC_NUMERIC", numeric);
    environment.Set("LC_MONETARY", nullptr);
    const locale_t locale = platform::posix::NewEnvironmentLocale();
    EXPECT_NE(locale, nullptr);
    auto texts = TextsOf(locale);
    if (locale) freelocale(locale);
    return texts;
  }

 private:
  ScopedEnvironment environment_;
};

// A text already in LC_CTYPE's codeset is its bytes, also where iconv can
// open neither it nor anything to it; a text in another codeset that no
// converter reads or writes keeps its ASCII, and the rest is '?'.
TEST_F(TestLocales, TextsInTheCodesetAskedForAreCopied) {
  struct Case {
    const char* lang;
    const char* ctype;  // null: LANG's, as for the other categories
    const char* time;
    const char* numeric;
    LCTYPE item;
    const char* expected;
  };
  const Case cases[] = {
      {"de_DE", nullptr, nullptr, nullptr, 0x3A, "M\xE4rz"},  // March
      {"de_DE", nullptr, nullptr, nullptr, 0x46, "M\xE4r"},
      {"de_DE", nullptr, nullptr, nullptr, 0x30, "Sonntag"},
      {"de_DE", nullptr, nullptr, nullptr, 0x0E, ","},
      {"de_DE", nullptr, nullptr, nullptr, 0x1D, "."},  // the date separator
      {"fr_FR", nullptr, nullptr, nullptr, 0x39, "f\xE9vrier"},
      {"fr_FR", nullptr, nullptr, nullptr, 0x3F, "ao\xFBt"},
      {"fr_FR", nullptr, nullptr, nullptr, 0x0F, "\xA0"},  // thousands
      {"fr_FR", nullptr, nullptr, nullptr, 0x1D, "/"},
      // Categories of two such locales in the one codeset.
      {"de_DE", nullptr, nullptr, "fr_FR", 0x0F, "\xA0"},
      {"fr_FR", nullptr, "de_DE", nullptr, 0x3A, "M\xE4rz"},
      // Into UTF-8 from the wide texts, which need no converter; from the
      // bytes of another codeset, which do. (LOCPATH holds no other
      // locales: only C and C.UTF-8, which glibc always has, join them.)
      {"C.UTF-8", nullptr, "de_DE", nullptr, 0x3A, "M\xC3\xA4rz"},
      {"C.UTF-8", nullptr, nullptr, "fr_FR", 0x0F, "?"},
      {"C", nullptr, "de_DE", nullptr, 0x3A, "M?rz"},  // ASCII has no ä
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " " + (c.ctype ? c.ctype : "-") + " " +
                 (c.time ? c.time : "-") + " " + (c.numeric ? c.numeric : "-") +
                 " item " + std::to_string(c.item));
    EXPECT_EQ(Item(*Texts(c.lang, c.ctype, c.time, c.numeric), c.item),
              c.expected);
  }
}

// Locale data with a surrogate and with U+10FFFF: into UTF-8 the
// surrogates, which UTF-8 cannot hold, are '?', and U+10FFFF is its four
// bytes; into ASCII all three are '?'. The letters after them are kept.
TEST_F(TestLocales, SurrogatesAndTheLastCodePointInTheLocaleData) {
  struct Case {
    const char* ctype;
    LCTYPE item;
    const char* expected;
  };
  const Case cases[] = {
      {"C.UTF-8", 0x30, "?a"},  // Sunday: U+D800
      {"C.UTF-8", 0x2A, "?b"},  // Monday: U+DFFF
      {"C.UTF-8", 0x2B,
       "\xF4\x8F\xBF\xBF"
       "c"},
      {"C.UTF-8", 0x2C, "d"},
      {"C", 0x30, "?a"},
      {"C", 0x2A, "?b"},
      {"C", 0x2B, "?c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ctype) + " item " + std::to_string(c.item));
    EXPECT_EQ(Item(*Texts(c.ctype, nullptr, "xx_EDGES", nullptr), c.item),
              c.expected);
  }
}

}  // namespace
