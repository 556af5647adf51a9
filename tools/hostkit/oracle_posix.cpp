// The POSIX oracle: the C library asked directly, in the locale the
// environment's variables choose for each category, as POSIX chooses them.
#include <errno.h>
#include <langinfo.h>
#include <limits.h>
#include <locale.h>
#include <monetary.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <vector>

#include "tools/hostkit/check_cases.h"
#include "tools/hostkit/codeset_posix.h"
#include "tools/hostkit/date_separator_posix.h"
#include "tools/hostkit/oracle.h"
#include "tools/hostkit/zone_probe_posix.h"

namespace hostkit {
namespace {

using Text = Oracle::Text;

// The first of LC_ALL, the category's own variable and LANG that is set
// and not empty, as POSIX chooses a category's locale; null for "C".
const char* ChosenLocale(const char* category) {
  for (const char* variable : {"LC_ALL", category, "LANG"}) {
    const char* value = getenv(variable);  // NOLINT(concurrency-mt-unsafe)
    if (value && *value) return value;
  }
  return nullptr;
}

// Every category in the locale the environment chooses for it; null when
// not even "C" can be made.
locale_t UserLocale() {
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
  locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
  for (const auto& category : kCategories) {
    const char* name = ChosenLocale(category.variable);
    if (!locale || !name) continue;
    // A locale that is not installed leaves the category "C".
    if (const locale_t chosen = newlocale(category.mask, name, locale)) {
      locale = chosen;
    }
  }
  return locale;
}

constexpr uint32_t kItemFlags = platform::kLocaleNoUserOverride |
                                platform::kLocaleUseCpAcp;  // change no text
constexpr int kNoItem = -1;

// The C library's item behind a Win32 locale item, its wide form (the
// locale's Unicode data; kNoItem where the C library has none) and the item
// naming the codeset its category's byte data is in. Win32 day items run
// Monday to Sunday, the C library's Sunday to Saturday; month names are the
// forms a name takes standing alone.
struct Source {
  int item;
  int wide;
  nl_item codeset;
};
Source SourceOf(uint32_t item) {
  item &= ~kItemFlags;
  constexpr nl_item time = _NL_TIME_CODESET;
  // The item `from` places after the first of a run, in each form.
  const auto run = [](int first, int wideFirst, uint32_t from) {
    const int at = static_cast<int>(from);
    return Source{first + at, wideFirst + at, time};
  };
  if (item == platform::kLocaleS1159) return {AM_STR, _NL_WAM_STR, time};
  if (item == platform::kLocaleS2359) return {PM_STR, _NL_WPM_STR, time};
  if (item >= platform::kLocaleSDayName1 &&
      item <= platform::kLocaleSDayName7) {
    return run(DAY_1, _NL_WDAY_1, (item - platform::kLocaleSDayName1 + 1) % 7);
  }
  if (item >= platform::kLocaleSAbbrevDayName1 &&
      item <= platform::kLocaleSAbbrevDayName7) {
    return run(ABDAY_1, _NL_WABDAY_1,
               (item - platform::kLocaleSAbbrevDayName1 + 1) % 7);
  }
  if (item >= platform::kLocaleSMonthName1 &&
      item <= platform::kLocaleSMonthName12) {
    return run(ALTMON_1, _NL_WALTMON_1, item - platform::kLocaleSMonthName1);
  }
  if (item >= platform::kLocaleSAbbrevMonthName1 &&
      item <= platform::kLocaleSAbbrevMonthName12) {
    return run(_NL_ABALTMON_1, _NL_WABALTMON_1,
               item - platform::kLocaleSAbbrevMonthName1);
  }
  if (item == platform::kLocaleSDecimal)
    return {RADIXCHAR, kNoItem, _NL_NUMERIC_CODESET};
  if (item == platform::kLocaleSThousand)
    return {THOUSEP, kNoItem, _NL_NUMERIC_CODESET};
  if (item == platform::kLocaleSCurrency)
    return {CURRENCY_SYMBOL, kNoItem, _NL_MONETARY_CODESET};
  return {kNoItem, kNoItem, 0};
}

const char* Codeset(locale_t locale) { return nl_langinfo_l(CODESET, locale); }

// The item's text as the C library holds it, in bytes or wide; before
// glibc 2.27 there are no standalone month names: "" for an item the C
// library does not know, and MON or ABMON the only form.
const char* ItemText(locale_t locale, uint32_t plain, int item, bool wide) {
  const char* text = nl_langinfo_l(static_cast<nl_item>(item), locale);
  const bool empty = wide ? !*reinterpret_cast<const wchar_t*>(text) : !*text;
  if (!empty || plain < platform::kLocaleSMonthName1 ||
      plain > platform::kLocaleSAbbrevMonthName12) {
    return text;
  }
  const bool full = plain < platform::kLocaleSAbbrevMonthName1;
  const int month =
      static_cast<int>(plain - (full ? platform::kLocaleSMonthName1
                                     : platform::kLocaleSAbbrevMonthName1));
  const int first =
      wide ? (full ? _NL_WMON_1 : _NL_WABMON_1) : (full ? MON_1 : ABMON_1);
  return nl_langinfo_l(static_cast<nl_item>(first + month), locale);
}

// The item's text in LC_CTYPE's codeset: its bytes where its category's
// data is in that codeset; else the locale's Unicode data, where the C
// library has it (the 8-bit data of a codeset only approximates some
// characters: Breton's U+02BC as "'", Romanian's comma below as a
// cedilla); else its bytes decoded.
std::string InCtype(locale_t locale, uint32_t plain, const Source& source) {
  const char* codeset = nl_langinfo_l(source.codeset, locale);
  if (!strcmp(codeset, Codeset(locale))) {
    return ItemText(locale, plain, source.item, false);
  }
  const std::wstring wide =
      source.wide != kNoItem
          ? std::wstring(reinterpret_cast<const wchar_t*>(
                ItemText(locale, plain, source.wide, true)))
          : posix::Decoded(ItemText(locale, plain, source.item, false),
                           codeset);
  return posix::Encoded(wide, Codeset(locale));
}

// The item's whole text in LC_CTYPE's codeset. The thirteenth month is
// empty: the C library's calendars have twelve.
Text Whole(locale_t locale, uint32_t item) {
  if (!locale) return std::nullopt;
  const uint32_t plain = item & ~kItemFlags;
  const Source source = SourceOf(item);
  if (plain == platform::kLocaleSDate) {
    return posix::Encoded(posix::DateSeparator(reinterpret_cast<const wchar_t*>(
                              nl_langinfo_l(_NL_WD_FMT, locale))),
                          Codeset(locale));
  }
  if (plain == platform::kLocaleSMonthName13 ||
      plain == platform::kLocaleSAbbrevMonthName13) {
    return "";
  }
  if (source.item == kNoItem) return std::nullopt;
  return InCtype(locale, plain, source);
}

}  // namespace

struct Oracle::State {
  locale_t locale;  // as UserLocale makes it; null when it could not
};

Oracle::Oracle() : state_(new State{UserLocale()}) {}

Oracle::~Oracle() {
  if (state_->locale) freelocale(state_->locale);
}

// In LC_CTYPE's codeset.
Text Oracle::Item(uint32_t item, int capacity) const {
  Text text = Whole(state_->locale, item);
  if (text && text->size() + 1 > static_cast<size_t>(capacity)) {
    return std::nullopt;
  }
  return text;
}

long Oracle::Length(uint32_t item) const {
  const Text text = Whole(state_->locale, item);
  return text ? static_cast<long>(text->size()) : -1;
}

// The space is where the C library's strfmon puts one between the symbol
// and a positive amount.
Text Oracle::Currency() const {
  const locale_t locale = state_->locale;
  Text symbol = Item(platform::kLocaleSCurrency, kShort);
  if (!symbol) return std::nullopt;
  const std::string raw = nl_langinfo_l(CURRENCY_SYMBOL, locale);
  char formatted[128] = {};
  if (strfmon_l(formatted, sizeof formatted - 1, locale, "%n", 1234.5) <= 0 ||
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
bool Oracle::Metric() const {
  return state_->locale &&
         nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, state_->locale)[0] == 1;
}

// The zone database's negative daylight time (Dublin's: GMT in winter as
// daylight time, below the standard IST of summer) is what localtime_r's
// tm_isdst reports; Windows, and so the plugin, call the higher offset the
// daylight one.
void Oracle::Zone(HostInteger* delta, bool* daylight, std::string* note) {
  const time_t now = time(nullptr);
  posix::ZoneAt(now, delta, daylight);
  note->clear();
  tm local;
  if (!localtime_r(&now, &local) || (local.tm_isdst > 0) == *daylight) return;
  *note = std::string("the C library says isdst=") +
          (local.tm_isdst > 0 ? "1" : "0") +
          " here: the zone database's negative daylight time, an offset "
          "below the standard one (Dublin's winter GMT under its summer "
          "IST); Windows, and so the plugin, name the higher offset "
          "daylight time: " +
          (*daylight ? "True" : "False");
}

Text Oracle::ComputerName() {
  char name[HOST_NAME_MAX + 2] = {};
  if (gethostname(name, sizeof name - 1) != 0) return std::nullopt;
  const std::string text = name;
  if (text.size() + 1 > static_cast<size_t>(kName)) return std::nullopt;
  return text;
}

// The effective user's login name from the password database.
Text Oracle::UserName() {
  std::vector<char> records(1024);
  passwd entry;
  passwd* found = nullptr;
  int error;
  while ((error = getpwuid_r(geteuid(), &entry, records.data(), records.size(),
                             &found)) == ERANGE ||
         error == EINTR) {
    if (error == ERANGE) records.resize(records.size() * 2);
  }
  if (error != 0 || !found || !found->pw_name) return std::nullopt;
  const std::string name = found->pw_name;
  if (name.size() + 1 > static_cast<size_t>(kName)) return std::nullopt;
  return name;
}

}  // namespace hostkit
