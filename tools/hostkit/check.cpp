#include "tools/hostkit/check.h"

#include <stdint.h>
#include <string.h>

#include <optional>

#include "localeinfo/locale_items.h"
#include "tools/hostkit/call.h"
#include "tools/hostkit/text.h"

#if defined(_WIN32)
#include "tools/hostkit/direct_platform.h"
#else
#include <errno.h>
#include <iconv.h>
#include <langinfo.h>
#include <limits.h>
#include <locale.h>
#include <monetary.h>
#include <pwd.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>
#include <wctype.h>

#include <limits>
#endif

namespace hostkit {
namespace {

// The room the plugin gives each query: the Windows buffers' sizes, in as
// many characters as the platform's text may take bytes for each.
constexpr int kBytesPerCharacter = localeinfo::kBytesPerCharacter;
constexpr int kLong = 30 * kBytesPerCharacter;   // full day and month names
constexpr int kShort = 10 * kBytesPerCharacter;  // every other locale text
constexpr int kName = 50 * kBytesPerCharacter;   // computer and user names

// A text answer: nullopt for nil.
using Text = std::optional<std::string>;

std::string ShownText(const Text& text) {
  return text ? ShownBytes(*text) : "nil";
}

// Each LocaleInfo text method's call, with the locale item the plugin must
// answer it from and that item's capacity. Day n asks for item 40 + n and
// month n for item 55 + n (Sunday, the first day, is item 48, not 41); any
// other number follows the same arithmetic, so the edges are here too.
struct TextCase {
  const char* method;
  bool takesNumber;
  HostInteger number;
  uint32_t item;
  int capacity;
};
constexpr TextCase kTextCases[] = {
    {"DayName", true, 1, 48, kLong},
    {"DayName", true, 2, 42, kLong},
    {"DayName", true, 3, 43, kLong},
    {"DayName", true, 4, 44, kLong},
    {"DayName", true, 5, 45, kLong},
    {"DayName", true, 6, 46, kLong},
    {"DayName", true, 7, 47, kLong},
    {"DayName", true, 8, 48, kLong},
    {"DayName", true, 0, 40, kLong},
    {"DayName", true, INT32_MIN, 0x80000028u, kLong},
    {"DayNameAbbrev", true, 1, 55, kShort},
    {"DayNameAbbrev", true, 2, 49, kShort},
    {"DayNameAbbrev", true, 7, 54, kShort},
    {"DayNameAbbrev", true, -1, 46, kShort},
    {"MonthName", true, 1, 56, kLong},
    {"MonthName", true, 2, 57, kLong},
    {"MonthName", true, 3, 58, kLong},
    {"MonthName", true, 4, 59, kLong},
    {"MonthName", true, 5, 60, kLong},
    {"MonthName", true, 6, 61, kLong},
    {"MonthName", true, 7, 62, kLong},
    {"MonthName", true, 8, 63, kLong},
    {"MonthName", true, 9, 64, kLong},
    {"MonthName", true, 10, 65, kLong},
    {"MonthName", true, 11, 66, kLong},
    {"MonthName", true, 12, 67, kLong},
    {"MonthName", true, 13, 4110, kLong},
    {"MonthName", true, INT32_MAX, 4110, kLong},
    {"MonthName", true, 0, 55, kLong},
    {"MonthNameAbbrev", true, 1, 68, kShort},
    {"MonthNameAbbrev", true, 2, 69, kShort},
    {"MonthNameAbbrev", true, 3, 70, kShort},
    {"MonthNameAbbrev", true, 4, 71, kShort},
    {"MonthNameAbbrev", true, 5, 72, kShort},
    {"MonthNameAbbrev", true, 6, 73, kShort},
    {"MonthNameAbbrev", true, 7, 74, kShort},
    {"MonthNameAbbrev", true, 8, 75, kShort},
    {"MonthNameAbbrev", true, 9, 76, kShort},
    {"MonthNameAbbrev", true, 10, 77, kShort},
    {"MonthNameAbbrev", true, 11, 78, kShort},
    {"MonthNameAbbrev", true, 12, 79, kShort},
    {"MonthNameAbbrev", true, 13, 4111, kShort},
    {"DateSeparator", false, 0, 29, kShort},
    {"DecimalPoint", false, 0, 14, kShort},
    {"ThousandsSeparator", false, 0, 15, kShort},
};

// What the platform itself answers each question with, asked here in the
// inspector's own process: the Win32 calls the plugin makes on Windows;
// elsewhere the C library called directly, never the plugin's POSIX layer,
// so that a wrong layer shows as a difference.
#if defined(_WIN32)

class Truth {
 public:
  Text Item(uint32_t item, int capacity) const {
    return direct::Text(direct::kUserDefault, item, capacity);
  }

  // The symbol, with a space on the side facing the amount when the
  // placement code (0 to 3) says there is one.
  Text Currency() const {
    const Text symbol = Item(20, kShort);
    const Text code = Item(27, kShort);
    if (!symbol || !code) return std::nullopt;
    if ((*code)[0] == '2') return *symbol + ' ';
    if ((*code)[0] == '3') return ' ' + *symbol;
    return symbol;
  }

  bool Metric() const {
    uint32_t locale = direct::GetUserDefaultLCID();
    if (!locale) locale = direct::GetSystemDefaultLCID();
    const Text measure = direct::Text(locale, 13, 2);
    return measure && (*measure)[0] == '0';
  }

  // UTC = local time + bias: the offset east of Greenwich is minus the
  // bias in force, in seconds.
  void Zone(HostInteger* delta, bool* daylight) const {
    direct::Zone zone = {};
    const uint32_t state = direct::GetZone(&zone);
    long bias = zone.Bias;
    if (state == 2) bias += zone.DaylightBias;
    if (state == 1) bias += zone.StandardBias;
    *delta = static_cast<HostInteger>(state == 0xFFFFFFFFu ? 0 : -60 * bias);
    *daylight = state == 2 && zone.DaylightBias != 0;
  }

  // The names as the identity calls give them into the plugin's buffer
  // size; the user name's size counts its terminator, the computer name's
  // does not.
  Text ComputerName() const {
    char name[kName] = {};
    direct::Size size = sizeof name;
    if (!direct::ComputerName(name, &size)) return std::nullopt;
    return std::string(name, size);
  }
  Text UserName() const {
    char name[kName] = {};
    direct::Size size = sizeof name;
    if (!direct::UserName(name, &size) || size == 0) return std::nullopt;
    return std::string(name, size - 1);
  }
};

#else

// The first of LC_ALL, the category's own variable and LANG that is set
// and not empty, as POSIX chooses a category's locale; null for "C".
const char* ChosenLocale(const char* category) {
  for (const char* variable : {"LC_ALL", category, "LANG"}) {
    const char* value = getenv(variable);  // NOLINT(concurrency-mt-unsafe)
    if (value && *value) return value;
  }
  return nullptr;
}

constexpr uint32_t kItemFlags = platform::kLocaleNoUserOverride |
                                platform::kLocaleUseCpAcp;  // change no text
constexpr int kNoItem = -1;

// The C library's item behind a Win32 locale item, and the item naming
// the codeset its category's data is in. Win32 day items run Monday to
// Sunday, the C library's Sunday to Saturday; month names are the forms a
// name takes standing alone.
struct Source {
  int item;
  nl_item codeset;
};
Source SourceOf(uint32_t item) {
  item &= ~kItemFlags;
  const nl_item time = _NL_TIME_CODESET;
  if (item == platform::kLocaleS1159) return {AM_STR, time};
  if (item == platform::kLocaleS2359) return {PM_STR, time};
  if (item >= platform::kLocaleSDayName1 &&
      item <= platform::kLocaleSDayName7) {
    return {
        static_cast<int>(DAY_1 + (item - platform::kLocaleSDayName1 + 1) % 7),
        time};
  }
  if (item >= platform::kLocaleSAbbrevDayName1 &&
      item <= platform::kLocaleSAbbrevDayName7) {
    return {static_cast<int>(ABDAY_1 +
                             (item - platform::kLocaleSAbbrevDayName1 + 1) % 7),
            time};
  }
  if (item >= platform::kLocaleSMonthName1 &&
      item <= platform::kLocaleSMonthName12) {
    return {static_cast<int>(ALTMON_1 + (item - platform::kLocaleSMonthName1)),
            time};
  }
  if (item >= platform::kLocaleSAbbrevMonthName1 &&
      item <= platform::kLocaleSAbbrevMonthName12) {
    return {static_cast<int>(_NL_ABALTMON_1 +
                             (item - platform::kLocaleSAbbrevMonthName1)),
            time};
  }
  if (item == platform::kLocaleSDecimal)
    return {RADIXCHAR, _NL_NUMERIC_CODESET};
  if (item == platform::kLocaleSThousand) return {THOUSEP, _NL_NUMERIC_CODESET};
  if (item == platform::kLocaleSCurrency)
    return {CURRENCY_SYMBOL, _NL_MONETARY_CODESET};
  return {kNoItem, 0};
}

iconv_t NoConverter() {
  return reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
}

// Wide characters into `codeset`, each one it cannot hold as '?'.
std::string Encoded(const std::wstring& wide, const char* codeset) {
  const iconv_t encoder = iconv_open(codeset, "WCHAR_T");
  std::string out;
  for (wchar_t character : wide) {
    char bytes[16];
    char* from = reinterpret_cast<char*>(&character);
    size_t fromLeft = sizeof character;
    char* to = bytes;
    size_t toLeft = sizeof bytes;
    if (encoder != NoConverter() && iconv(encoder, &from, &fromLeft, &to,
                                          &toLeft) != static_cast<size_t>(-1)) {
      out.append(bytes, sizeof bytes - toLeft);
    } else {
      if (encoder != NoConverter())
        iconv(encoder, nullptr, nullptr, nullptr, nullptr);
      const uint32_t code = static_cast<uint32_t>(character);
      out += code < 0x80 ? static_cast<char>(code) : '?';
    }
  }
  if (encoder != NoConverter()) iconv_close(encoder);
  return out;
}

// Text in `codeset` as wide characters, each byte that is no character
// there as '?'.
std::wstring Decoded(const std::string& text, const char* codeset) {
  const iconv_t decoder = iconv_open("WCHAR_T", codeset);
  std::wstring out;
  char* from = const_cast<char*>(text.data());
  size_t fromLeft = text.size();
  while (fromLeft > 0) {
    wchar_t character;
    char* to = reinterpret_cast<char*>(&character);
    size_t toLeft = sizeof character;
    const unsigned char byte = static_cast<unsigned char>(*from);
    if (decoder == NoConverter()) {
      out += byte < 0x80 ? static_cast<wchar_t>(byte) : L'?';
      ++from, --fromLeft;
    } else if (iconv(decoder, &from, &fromLeft, &to, &toLeft) ==
                   static_cast<size_t>(-1) &&
               errno != E2BIG) {
      out += L'?';
      ++from, --fromLeft;
    } else {
      out += character;
    }
  }
  if (decoder != NoConverter()) iconv_close(decoder);
  return out;
}

// A date format's separator: the one text that parts all its numeric
// fields, else the first text between two date fields that has no letter,
// digit or ideograph, else "/".
class SeparatorRule {
 public:
  explicit SeparatorRule(locale_t classes) : classes_(classes) {}

  void Read(const wchar_t* format) {
    for (const wchar_t* at = format; *at; ++at) {
      if (*at != L'%') {
        gap_ += *at;
        continue;
      }
      while (at[1] && wcschr(L"_-0^#", at[1])) ++at;  // flags
      while (at[1] >= L'0' && at[1] <= L'9') ++at;    // width
      if (at[1] == L'E' || at[1] == L'O') ++at;
      const wchar_t conversion = *++at;
      if (!conversion) return;
      if (conversion == L'%' || conversion == L'n' || conversion == L't') {
        gap_ += conversion == L'%' ? L'%' : conversion == L'n' ? L'\n' : L'\t';
      } else if (conversion == L'D' && !nested_) {
        Nested(L"%m/%d/%y");
      } else if (conversion == L'F' && !nested_) {
        Nested(L"%Y-%m-%d");
      } else {
        Field(conversion);
      }
    }
  }

  std::wstring Separator() const {
    bool uniform = !numericGaps_.empty() && !numericGaps_[0].empty();
    for (const std::wstring& gap : numericGaps_) {
      uniform &= gap == numericGaps_[0];
    }
    if (uniform) return numericGaps_[0];
    return clean_.empty() ? L"/" : clean_;
  }

 private:
  static bool Numeric(wchar_t c) { return c && wcschr(L"demyYC", c); }
  static bool Named(wchar_t c) { return c && wcschr(L"bBh", c); }

  void Nested(const wchar_t* format) {
    nested_ = true;
    Read(format);
    nested_ = false;
  }

  void Field(wchar_t conversion) {
    if (!Numeric(conversion) && !Named(conversion)) {
      broken_ = true;  // a weekday or a time parts no date fields
      return;
    }
    const bool splitYear =
        previous_ == L'C' && conversion == L'y' && gap_.empty();
    if (previous_ && !broken_ && !splitYear) {
      if (Numeric(previous_) && Numeric(conversion)) {
        numericGaps_.push_back(gap_);
      }
      if (clean_.empty() && !gap_.empty() && NoLetterOrDigit(gap_)) {
        clean_ = gap_;
      }
    }
    previous_ = conversion;
    gap_.clear();
    broken_ = false;
  }

  bool NoLetterOrDigit(const std::wstring& text) const {
    for (wchar_t c : text) {
      const wint_t code = static_cast<wint_t>(c);
      if (classes_ ? iswalnum_l(code, classes_) != 0
                   : code >= 0x80 || iswalnum(code) != 0) {
        return false;
      }
    }
    return true;
  }

  locale_t classes_;
  std::wstring gap_;
  bool broken_ = false, nested_ = false;
  wchar_t previous_ = 0;
  std::vector<std::wstring> numericGaps_;
  std::wstring clean_;
};

// One stretch of time over which localtime_r reports the same offset and
// daylight flag, as probed: [start, end).
struct Run {
  long offset;
  bool isdst;
  time_t start, end;
};

class Truth {
 public:
  Truth() {
    static const struct {
      int mask;
      const char* variable;
    } kCategories[] = {
        {LC_CTYPE_MASK, "LC_CTYPE"},
        {LC_NUMERIC_MASK, "LC_NUMERIC"},
        {LC_TIME_MASK, "LC_TIME"},
        {LC_COLLATE_MASK, "LC_COLLATE"},
        {LC_MONETARY_MASK, "LC_MONETARY"},
        {LC_MESSAGES_MASK, "LC_MESSAGES"},
        {LC_PAPER_MASK, "LC_PAPER"},
        {LC_NAME_MASK, "LC_NAME"},
        {LC_ADDRESS_MASK, "LC_ADDRESS"},
        {LC_TELEPHONE_MASK, "LC_TELEPHONE"},
        {LC_MEASUREMENT_MASK, "LC_MEASUREMENT"},
        {LC_IDENTIFICATION_MASK, "LC_IDENTIFICATION"},
    };
    locale_ = newlocale(LC_ALL_MASK, "C", nullptr);
    for (const auto& category : kCategories) {
      const char* name = ChosenLocale(category.variable);
      if (!locale_ || !name) continue;
      // A locale that is not installed leaves the category "C".
      if (const locale_t chosen = newlocale(category.mask, name, locale_)) {
        locale_ = chosen;
      }
    }
  }
  ~Truth() {
    if (locale_) freelocale(locale_);
  }
  Truth(const Truth&) = delete;
  Truth& operator=(const Truth&) = delete;

  // The item's text in LC_CTYPE's codeset, when it and its terminator fit
  // the capacity. The thirteenth month is empty: the C library's calendars
  // have twelve.
  Text Item(uint32_t item, int capacity) const {
    if (!locale_) return std::nullopt;
    std::string text;
    const uint32_t plain = item & ~kItemFlags;
    const Source source = SourceOf(item);
    if (plain == platform::kLocaleSDate) {
      text = Encoded(DateSeparator(), Codeset());
    } else if (plain == platform::kLocaleSMonthName13 ||
               plain == platform::kLocaleSAbbrevMonthName13) {
      text = "";
    } else if (source.item != kNoItem) {
      const char* raw =
          nl_langinfo_l(static_cast<nl_item>(source.item), locale_);
      // Before glibc 2.27 there are no standalone month names: "" for an
      // item the C library does not know, and MON or ABMON the only form.
      if (!raw[0] && plain >= platform::kLocaleSMonthName1 &&
          plain <= platform::kLocaleSAbbrevMonthName12) {
        raw = nl_langinfo_l(
            static_cast<nl_item>(
                plain < platform::kLocaleSAbbrevMonthName1
                    ? MON_1 + (plain - platform::kLocaleSMonthName1)
                    : ABMON_1 + (plain - platform::kLocaleSAbbrevMonthName1)),
            locale_);
      }
      text = InCtype(raw, source.codeset);
    } else {
      return std::nullopt;
    }
    if (text.size() + 1 > static_cast<size_t>(capacity)) return std::nullopt;
    return text;
  }

  // The symbol, with a space on the side facing the amount where the C
  // library's strfmon puts one between them in a positive amount.
  Text Currency() const {
    const Text symbol = Item(platform::kLocaleSCurrency, kShort);
    if (!symbol) return std::nullopt;
    const std::string raw = nl_langinfo_l(CURRENCY_SYMBOL, locale_);
    char formatted[128] = {};
    if (strfmon_l(formatted, sizeof formatted - 1, locale_, "%n", 1234.5) <=
            0 ||
        raw.empty()) {
      return symbol;
    }
    const std::string amount = formatted;
    const size_t first = amount.find_first_of("0123456789");
    const size_t last = amount.find_last_of("0123456789");
    const size_t before = amount.find(raw);
    const size_t after = amount.rfind(raw);
    if (first == std::string::npos || before == std::string::npos) {
      return symbol;
    }
    if (before < first) {
      return amount[before + raw.size()] == ' ' ? *symbol + ' ' : symbol;
    }
    if (after > last && amount[after - 1] == ' ') return ' ' + *symbol;
    return symbol;
  }

  // LC_MEASUREMENT's system: 1 metric, 2 U.S.
  bool Metric() const {
    return locale_ &&
           nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale_)[0] == 1;
  }

  // localtime_r's offset now, and its daylight flag, except that the zone
  // database's negative daylight time (Dublin's winter, Casablanca's
  // Ramadan) is read the other way round, as Windows presents it.
  void Zone(HostInteger* delta, bool* daylight) const {
    const time_t now = time(nullptr);
    tm local;
    if (!localtime_r(&now, &local)) {
      *delta = 0;
      *daylight = false;
      return;
    }
    *delta = static_cast<HostInteger>(local.tm_gmtoff);
    const std::vector<Run> runs = RunsAround(now);
    const Run* current = nullptr;
    for (const Run& run : runs) {
      if (run.start <= now && now < run.end) current = &run;
    }
    if (!current) {
      *daylight = local.tm_isdst > 0;
      return;
    }
    if (current->isdst) {
      *daylight = !NegativeDaylight(runs, *current, now);
      return;
    }
    *daylight = false;
    for (const Run& run : runs) {
      if (run.start > now && run.start <= Plus(now, kYear) && run.isdst &&
          run.offset < current->offset &&
          NegativeDaylight(runs, run, run.start)) {
        *daylight = true;
      }
    }
  }

  Text ComputerName() const {
    char name[HOST_NAME_MAX + 2] = {};
    if (gethostname(name, sizeof name - 1) != 0) return std::nullopt;
    const std::string text = name;
    if (text.size() + 1 > static_cast<size_t>(kName)) return std::nullopt;
    return text;
  }

  // The effective user's login name from the password database.
  Text UserName() const {
    std::vector<char> records(1024);
    passwd entry;
    passwd* found = nullptr;
    int error;
    while ((error = getpwuid_r(geteuid(), &entry, records.data(),
                               records.size(), &found)) == ERANGE ||
           error == EINTR) {
      if (error == ERANGE) records.resize(records.size() * 2);
    }
    if (error != 0 || !found || !found->pw_name) return std::nullopt;
    const std::string name = found->pw_name;
    if (name.size() + 1 > static_cast<size_t>(kName)) return std::nullopt;
    return name;
  }

 private:
  static constexpr time_t kHour = 60 * 60;
  static constexpr time_t kYear = 365 * 24 * kHour;

  static time_t Plus(time_t instant, time_t span) {
    constexpr time_t kLatest = std::numeric_limits<time_t>::max();
    constexpr time_t kEarliest = std::numeric_limits<time_t>::min();
    if (span > 0 && instant > kLatest - span) return kLatest;
    if (span < 0 && instant < kEarliest - span) return kEarliest;
    return instant + span;
  }

  // The zone's runs from two years before `now` to two years after, by
  // hourly probes (no zone changes its offset or flag twice in an hour).
  static std::vector<Run> RunsAround(time_t now) {
    std::vector<Run> runs;
    const time_t last = Plus(now, 2 * kYear);
    for (time_t at = Plus(now, -2 * kYear);; at = Plus(at, kHour)) {
      tm local;
      if (localtime_r(&at, &local)) {
        const bool isdst = local.tm_isdst > 0;
        if (runs.empty() || runs.back().offset != local.tm_gmtoff ||
            runs.back().isdst != isdst) {
          runs.push_back({local.tm_gmtoff, isdst, at, at});
        }
        runs.back().end = Plus(at, 1);
      }
      if (at >= last) break;
    }
    return runs;
  }

  // A daylight run is negative daylight time when every standard run
  // within a year of the instant, at another offset, is higher than it.
  static bool NegativeDaylight(const std::vector<Run>& runs, const Run& run,
                               time_t instant) {
    bool seen = false;
    for (const Run& other : runs) {
      if (other.isdst || other.offset == run.offset) continue;
      if (other.end <= Plus(instant, -kYear) ||
          other.start > Plus(instant, kYear)) {
        continue;
      }
      if (other.offset < run.offset) return false;
      seen = true;
    }
    return seen;
  }

  const char* Codeset() const { return nl_langinfo_l(CODESET, locale_); }

  // A category's text in LC_CTYPE's codeset.
  std::string InCtype(const char* text, nl_item codesetItem) const {
    const char* codeset = nl_langinfo_l(codesetItem, locale_);
    if (!strcmp(codeset, Codeset())) return text;
    return Encoded(Decoded(text, codeset), Codeset());
  }

  std::wstring DateSeparator() const {
    const locale_t classes = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    SeparatorRule rule(classes);
    rule.Read(
        reinterpret_cast<const wchar_t*>(nl_langinfo_l(_NL_WD_FMT, locale_)));
    if (classes) freelocale(classes);
    return rule.Separator();
  }

  locale_t locale_ = nullptr;
};

#endif

class Checker {
 public:
  explicit Checker(const RecordingHost& host) : host_(host) {}

  std::vector<std::string> mismatches;

  // The seven global functions ask nothing of the platform: each answers
  // the zero value of its type, whatever its arguments.
  void Globals() {
    const auto globals = host_.Globals();
    if (globals.empty()) mismatches.push_back("no global functions");
    for (const MethodRecord* record : globals) {
      Signature signature;
      if (!record || !ParseDeclaration(record->declaration, &signature)) {
        mismatches.push_back("a global function with no declaration");
        continue;
      }
      const auto value =
          TryCallEntry(*record, false, GlobalArguments(signature));
      const std::string call = signature.name;
      if (!value) {
        mismatches.push_back(call + ": cannot be called");
      } else if (value->string || value->integer || value->boolean ||
                 value->number != 0.0 || value->color) {
        mismatches.push_back(call + ": answers " + Shown(*value) +
                             ", not the zero value");
      }
    }
  }

  void Methods() {
    for (const ClassRecord* c : host_.Classes()) {
      if (c && c->name && !strcmp(c->name, "LocaleInfo")) class_ = c;
    }
    if (!class_) {
      mismatches.push_back("no class LocaleInfo");
      return;
    }
    for (const TextCase& c : kTextCases) {
      std::vector<Value> arguments;
      if (c.takesNumber) arguments.push_back(Integer(c.number));
      ExpectText(c.method, arguments, truth_.Item(c.item, c.capacity));
    }
    Currency();
    Metric();
    Zone();
    Names();
  }

 private:
  // The method's answer, or nullopt (with the reason kept) when the class
  // has no such method or it cannot be called.
  std::optional<Value> Call(const std::string& call, const char* method,
                            const std::vector<Value>& arguments) {
    const MethodRecord* record = FindMethod(*class_, method);
    if (!record) {
      mismatches.push_back(call + ": no such method");
      return std::nullopt;
    }
    auto value = TryCallEntry(*record, true, arguments);
    if (!value) mismatches.push_back(call + ": cannot be called");
    return value;
  }

  std::string Shown(const Value& value) const {
    return hostkit::Shown(host_, value);
  }

  void ExpectText(const char* method, const std::vector<Value>& arguments,
                  const Text& expected) {
    const std::string call = ShownCall(method, arguments);
    const auto value = Call(call, method, arguments);
    if (!value) return;
    if (value->type != Value::kString || !host_.Owns(value->string)) {
      mismatches.push_back(call + ": answers " + Shown(*value) +
                           ", not a string");
      return;
    }
    const Text answer =
        value->string ? Text(host_.Text(value->string)) : std::nullopt;
    if (answer != expected) {
      mismatches.push_back(call + ": plugin " + ShownText(answer) +
                           ", platform " + ShownText(expected));
    }
  }

  template <typename T>
  void ExpectValue(const char* method, const std::vector<Value>& arguments,
                   T Value::*field, T expected) {
    const std::string call = ShownCall(method, arguments);
    const auto value = Call(call, method, arguments);
    if (value && (*value).*field != expected) {
      Value platform = *value;
      platform.*field = expected;
      mismatches.push_back(call + ": plugin " + Shown(*value) + ", platform " +
                           Shown(platform));
    }
  }

  void Currency() { ExpectText("CurrencySymbol", {}, truth_.Currency()); }

  void Metric() {
    ExpectValue("IsMetric", {}, &Value::boolean, HostBoolean{truth_.Metric()});
  }

  void Zone() {
    HostInteger delta = 0;
    bool daylight = false;
    truth_.Zone(&delta, &daylight);
    ExpectValue("LocationGMTDelta", {}, &Value::integer, delta);
    ExpectValue("LocationDlsFlag", {}, &Value::boolean, HostBoolean{daylight});
    ExpectValue("LocationLatitude", {}, &Value::number, 0.0);
    ExpectValue("LocationLongitude", {}, &Value::number, 0.0);
  }

  void Names() {
    ExpectText("ComputerName", {}, truth_.ComputerName());
    const Text user = truth_.UserName();
    for (bool shortName : {true, false}) {
      ExpectText("UserName", {Boolean(shortName)}, user);
    }
  }

  const RecordingHost& host_;
  Truth truth_;
  const ClassRecord* class_ = nullptr;
};

}  // namespace

std::vector<Value> GlobalArguments(const Signature& signature) {
  std::vector<Value> arguments;
  for (Value::Type type : signature.parameters) {
    Value argument{type};
    argument.integer = -123456;
    argument.boolean = 1;
    argument.number = 1e18;
    arguments.push_back(argument);
  }
  return arguments;
}

std::vector<std::string> CheckAnswers(const RecordingHost& host) {
  Checker checker(host);
  checker.Globals();
  checker.Methods();
  return checker.mismatches;
}

}  // namespace hostkit
