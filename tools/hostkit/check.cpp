#include "tools/hostkit/check.h"

#include <stdint.h>
#include <string.h>

#include <optional>

#include "tools/hostkit/call.h"
#include "tools/hostkit/check_cases.h"
#include "tools/hostkit/text.h"
#include "tools/hostkit/watch.h"

#if defined(_WIN32)
#include "tools/hostkit/win32_truth.h"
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

// A text answer: nullopt for nil.
using Text = std::optional<std::string>;

std::string ShownText(const Text& text) {
  return text ? ShownBytes(*text) : "nil";
}

// What the platform itself answers each question with, asked here in the
// inspector's own process: the Win32 calls the plugin makes on Windows;
// elsewhere the C library called directly, never the plugin's POSIX layer,
// so that a wrong layer shows as a difference.
#if defined(_WIN32)

// The freestanding truth of win32_truth.h, as std texts.
class Truth {
 public:
  Text Item(uint32_t item, int capacity) const {
    win32::Text text;
    win32::Item(item, capacity, &text);
    return Of(text);
  }
  // The bytes of the item's whole text, or -1 when there is none.
  long Length(uint32_t item) const { return win32::ItemLength(item); }
  Text Currency() const {
    win32::Text text;
    win32::Currency(&text);
    return Of(text);
  }
  bool Metric() const { return win32::Metric(); }
  void Zone(HostInteger* delta, bool* daylight) const {
    win32::Zone(delta, daylight);
  }
  Text ComputerName() const {
    win32::Text text;
    win32::ComputerName(&text);
    return Of(text);
  }
  Text UserName() const {
    win32::Text text;
    win32::UserName(&text);
    return Of(text);
  }

 private:
  static Text Of(const win32::Text& text) {
    if (!text.present) return std::nullopt;
    return std::string(text.bytes, static_cast<size_t>(text.length));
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
  // the capacity.
  Text Item(uint32_t item, int capacity) const {
    Text text = Whole(item);
    if (text && text->size() + 1 > static_cast<size_t>(capacity)) {
      return std::nullopt;
    }
    return text;
  }

  // The bytes of the item's whole text, or -1 when there is none.
  long Length(uint32_t item) const {
    const Text text = Whole(item);
    return text ? static_cast<long>(text->size()) : -1;
  }

  // The item's whole text in LC_CTYPE's codeset. The thirteenth month is
  // empty: the C library's calendars have twelve.
  Text Whole(uint32_t item) const {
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

// The case of the check that asks for a locale item with the method and
// arguments, or null.
const MethodCase* ItemCase(const std::string& method,
                           const std::vector<Value>& arguments) {
  for (const MethodCase& c : kMethodCases) {
    if (c.expected != Expected::kItem || method != c.method) continue;
    if (c.argument == CaseArgument::kNone
            ? arguments.empty()
            : arguments.size() == 1 && arguments[0].type == Value::kInteger &&
                  arguments[0].integer == c.number) {
      return &c;
    }
  }
  return nullptr;
}

std::string NilReasonOf(const Truth& truth, const MethodCase& c) {
  const long length = truth.Length(c.item);
  if (length < 0 || length + 1 <= c.capacity) return {};
  return "the platform's text is " +
         Counted(static_cast<uint64_t>(length), "byte") +
         "; this method holds " + std::to_string(c.capacity - 1);
}

class Checker {
 public:
  explicit Checker(const RecordingHost& host) : host_(host) {}

  std::vector<std::string> mismatches;
  std::vector<std::string> nils;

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
      const std::vector<Value> arguments = GlobalArguments(signature);
      Running(Step::kCalling, ShownCall(signature.name, arguments));
      const auto value = TryCallEntry(*record, false, arguments);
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
    for (const MethodCase& c : kMethodCases) {
      std::vector<Value> arguments;
      if (c.argument == CaseArgument::kInteger) {
        arguments.push_back(Integer(c.number));
      } else if (c.argument == CaseArgument::kBoolean) {
        arguments.push_back(Boolean(c.number != 0));
      }
      case_ = &c;
      Expect(c, arguments);
    }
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
    Running(Step::kCalling, call);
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
    std::string reason;
    if (!expected && case_->expected == Expected::kItem) {
      reason = NilReasonOf(truth_, *case_);
    }
    const std::string platform =
        ShownText(expected) + (reason.empty() ? "" : " (" + reason + ")");
    if (answer != expected) {
      mismatches.push_back(call + ": plugin " + ShownText(answer) +
                           ", platform " + platform);
    } else if (!reason.empty()) {
      nils.push_back(call + ": " + platform);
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

  void Expect(const MethodCase& c, const std::vector<Value>& arguments) {
    switch (c.expected) {
      case Expected::kItem:
        return ExpectText(c.method, arguments, truth_.Item(c.item, c.capacity));
      case Expected::kCurrency:
        return ExpectText(c.method, arguments, truth_.Currency());
      case Expected::kMetric:
        return ExpectValue(c.method, arguments, &Value::boolean,
                           HostBoolean{truth_.Metric()});
      case Expected::kDelta:
        ReadZone();
        return ExpectValue(c.method, arguments, &Value::integer, delta_);
      case Expected::kDaylight:
        ReadZone();
        return ExpectValue(c.method, arguments, &Value::boolean,
                           HostBoolean{daylight_});
      case Expected::kZero:
        return ExpectValue(c.method, arguments, &Value::number, 0.0);
      case Expected::kComputerName:
        return ExpectText(c.method, arguments, truth_.ComputerName());
      case Expected::kUserName:
        return ExpectText(c.method, arguments, truth_.UserName());
    }
  }

  // The zone is read once, at its first case, so that the offset and the
  // daylight flag are held to the same reading.
  void ReadZone() {
    if (zoneRead_) return;
    truth_.Zone(&delta_, &daylight_);
    zoneRead_ = true;
  }

  const RecordingHost& host_;
  Truth truth_;
  const ClassRecord* class_ = nullptr;
  const MethodCase* case_ = nullptr;  // the case being checked
  bool zoneRead_ = false;
  HostInteger delta_ = 0;
  bool daylight_ = false;
};

}  // namespace

std::vector<Value> GlobalArguments(const Signature& signature) {
  std::vector<Value> arguments;
  for (Value::Type type : signature.parameters) {
    Value argument{type};
    argument.integer = kGlobalInteger;
    argument.boolean = kGlobalBoolean;
    argument.number = kGlobalDouble;
    arguments.push_back(argument);
  }
  return arguments;
}

std::vector<std::string> CheckAnswers(const RecordingHost& host,
                                      std::vector<std::string>* nils) {
  Checker checker(host);
  checker.Globals();
  checker.Methods();
  if (nils) *nils = checker.nils;
  return checker.mismatches;
}

std::string NilReason(const std::string& method,
                      const std::vector<Value>& arguments) {
  const MethodCase* c = ItemCase(method, arguments);
  return c ? NilReasonOf(Truth(), *c) : std::string();
}

}  // namespace hostkit
