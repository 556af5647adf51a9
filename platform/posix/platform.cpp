// The platform services over POSIX and glibc, answering as Windows would:
// the same item numbers, the same result rules (a text that does not fit
// fails, and is never truncated; counts include the terminator).
//
// Locale identifiers: GetUserDefaultLCID answers LOCALE_USER_DEFAULT (0x400),
// standing for the locale the environment selects, and GetSystemDefaultLCID
// answers LOCALE_SYSTEM_DEFAULT (0x800), standing for the POSIX "C" locale,
// what a program gets with no locale in its environment. GetLocaleInfoA
// serves those two identifiers and fails for any other.
#include <errno.h>
#include <langinfo.h>
#include <limits.h>
#include <pthread.h>
#include <pwd.h>
#include <string.h>
#include <unistd.h>

#include <initializer_list>

#include "platform/posix/posix_platform.h"

namespace platform {
namespace posix {
namespace {

constexpr LCID kUserLocaleId = 0x400;    // LOCALE_USER_DEFAULT
constexpr LCID kSystemLocaleId = 0x800;  // LOCALE_SYSTEM_DEFAULT

// Flags an item number may carry. The first two do not change an answer
// here; the third asks for a numeric item's value as four raw bytes.
constexpr LCTYPE kNoUserOverride = 0x80000000u;
constexpr LCTYPE kUseCpAcp = 0x40000000u;
constexpr LCTYPE kReturnNumber = 0x20000000u;

constexpr LCTYPE kIMeasure = 0x0D;
constexpr LCTYPE kSDecimal = 0x0E;
constexpr LCTYPE kSThousand = 0x0F;
constexpr LCTYPE kSCurrency = 0x14;
constexpr LCTYPE kICurrency = 0x1B;
constexpr LCTYPE kSDate = 0x1D;
constexpr LCTYPE kS1159 = 0x28;
constexpr LCTYPE kS2359 = 0x29;
constexpr LCTYPE kSDayName1 = 0x2A;          // Monday, to 0x30 Sunday
constexpr LCTYPE kSAbbrevDayName1 = 0x31;    // Monday, to 0x37 Sunday
constexpr LCTYPE kSMonthName1 = 0x38;        // to 0x43
constexpr LCTYPE kSAbbrevMonthName1 = 0x44;  // to 0x4F
constexpr LCTYPE kSMonthName13 = 0x100E;
constexpr LCTYPE kSAbbrevMonthName13 = 0x100F;

// The text and its terminator, when they fit.
int Put(const char* text, char* data, int capacity) {
  const size_t length = strlen(text);
  if (capacity <= 0 || length + 1 > static_cast<size_t>(capacity)) return 0;
  memcpy(data, text, length + 1);
  return static_cast<int>(length + 1);
}

// LOCALE_IMEASURE: 0 metric, 1 U.S. glibc's measurement is 1 metric, 2 U.S.
DWORD MeasureCode(locale_t locale) {
  return nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale)[0] == 2 ? 1 : 0;
}

// LOCALE_ICURRENCY from where a positive amount puts its symbol: 0 before
// without a space, 1 after without, 2 before with a space, 3 after with.
DWORD CurrencyCode(locale_t locale) {
  const bool before = nl_langinfo_l(P_CS_PRECEDES, locale)[0] != 0;
  const bool spaced = nl_langinfo_l(P_SEP_BY_SPACE, locale)[0] == 1;
  return before ? (spaced ? 2 : 0) : (spaced ? 3 : 1);
}

// The glibc item holding a text item's answer, or -1. glibc counts days from
// Sunday, Win32 from Monday. Month names are the nominative forms a name
// shown alone needs (ALTMON), which glibc makes equal to MON where a
// language has only one form.
nl_item TextItem(LCTYPE item) {
  switch (item) {
    case kSDecimal:
      return RADIXCHAR;
    case kSThousand:
      return THOUSEP;
    case kSCurrency:
      return CURRENCY_SYMBOL;
    case kS1159:
      return AM_STR;
    case kS2359:
      return PM_STR;
  }
  if (item >= kSDayName1 && item < kSDayName1 + 7) {
    return static_cast<nl_item>(DAY_1 + (item - kSDayName1 + 1) % 7);
  }
  if (item >= kSAbbrevDayName1 && item < kSAbbrevDayName1 + 7) {
    return static_cast<nl_item>(ABDAY_1 + (item - kSAbbrevDayName1 + 1) % 7);
  }
  if (item >= kSMonthName1 && item < kSMonthName1 + 12) {
    return static_cast<nl_item>(ALTMON_1 + (item - kSMonthName1));
  }
  if (item >= kSAbbrevMonthName1 && item < kSAbbrevMonthName1 + 12) {
    return static_cast<nl_item>(_NL_ABALTMON_1 + (item - kSAbbrevMonthName1));
  }
  return -1;
}

// A bounded output: Append is false once the bytes would no longer fit
// with a terminator.
class Output {
 public:
  Output(char* data, int capacity) : data_(data), capacity_(capacity) {}
  bool Append(const char* bytes, int count) {
    if (length_ + count + 1 > capacity_) return false;
    memcpy(data_ + length_, bytes, static_cast<size_t>(count));
    length_ += count;
    return true;
  }
  // Terminates the text and returns its count with the terminator.
  int Finish() {
    data_[length_] = '\0';
    return length_ + 1;
  }

 private:
  char* data_;
  int capacity_;
  int length_ = 0;
};

// The two locales GetLocaleInfoA serves: made on first use (never at load),
// once, whichever thread comes first, and kept for the life of the process.
pthread_once_t gLocalesMade = PTHREAD_ONCE_INIT;
locale_t gUserLocale = nullptr;
locale_t gSystemLocale = nullptr;

void MakeLocales() {
  gUserLocale = NewEnvironmentLocale();
  gSystemLocale = newlocale(LC_ALL_MASK, "C", nullptr);
}

locale_t UserLocale() {
  pthread_once(&gLocalesMade, MakeLocales);
  return gUserLocale;
}

locale_t SystemLocale() {
  pthread_once(&gLocalesMade, MakeLocales);
  return gSystemLocale;
}

BOOL CopyName(const char* name, bool countsTerminator, char* buffer,
              DWORD* size) {
  const size_t length = strlen(name);
  if (length + 1 > *size) {
    *size = static_cast<DWORD>(length + 1);  // the room needed, as Win32 does
    return 0;
  }
  memcpy(buffer, name, length + 1);
  *size = static_cast<DWORD>(length + (countsTerminator ? 1 : 0));
  return 1;
}

// The effective user's login name from the password database, looked up
// with room for `Capacity` bytes of record. -1 when that room is too small.
template <size_t Capacity>
int LookUpUserName(char* buffer, DWORD* size) {
  char records[Capacity];
  passwd entry;
  passwd* found = nullptr;
  int error;
  do {
    error = getpwuid_r(geteuid(), &entry, records, sizeof records, &found);
  } while (error == EINTR);
  if (error == ERANGE) return -1;
  if (error != 0 || !found || !found->pw_name) return 0;
  return CopyName(found->pw_name, true, buffer, size);
}

}  // namespace

locale_t NewEnvironmentLocale() {
  static const int kCategoryMasks[] = {
      LC_CTYPE_MASK,     LC_NUMERIC_MASK,     LC_TIME_MASK,
      LC_COLLATE_MASK,   LC_MONETARY_MASK,    LC_MESSAGES_MASK,
      LC_PAPER_MASK,     LC_NAME_MASK,        LC_ADDRESS_MASK,
      LC_TELEPHONE_MASK, LC_MEASUREMENT_MASK, LC_IDENTIFICATION_MASK};
  locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
  if (!locale) return nullptr;
  for (const int mask : kCategoryMasks) {
    // "" takes the category's name from the environment. When that locale
    // is not installed, newlocale fails and leaves `locale` as it was.
    if (const locale_t changed = newlocale(mask, "", locale)) locale = changed;
  }
  return locale;
}

int DateSeparatorOf(const char* format, char* data, int capacity) {
  if (capacity <= 0) return 0;
  Output out(data, capacity);
  int fields = 0;
  for (const char* at = format; *at && fields < 2;) {
    if (*at != '%') {
      if (fields == 1 && !out.Append(at, 1)) return 0;
      ++at;
      continue;
    }
    ++at;
    while (*at && strchr("_-0^#", *at)) ++at;  // flags
    while (*at >= '0' && *at <= '9') ++at;     // width
    if (*at == 'E' || *at == 'O') ++at;        // alternative forms
    const char conversion = *at;
    if (!conversion) break;
    ++at;
    const char* literal = conversion == '%'   ? "%"
                          : conversion == 'n' ? "\n"
                          : conversion == 't' ? "\t"
                                              : nullptr;
    if (literal) {
      if (fields == 1 && !out.Append(literal, 1)) return 0;
    } else if (conversion == 'D' || conversion == 'F') {
      // %D is %m/%d/%y and %F is %Y-%m-%d: a separator of their own.
      if (fields == 0 && !out.Append(conversion == 'D' ? "/" : "-", 1)) {
        return 0;
      }
      fields = 2;
    } else {
      ++fields;
    }
  }
  return out.Finish();
}

int LocaleText(locale_t locale, LCTYPE item, char* data, int capacity) {
  if (!locale || capacity <= 0) return 0;
  const bool number = (item & kReturnNumber) != 0;
  item &= ~(kNoUserOverride | kUseCpAcp | kReturnNumber);
  if (item == kIMeasure || item == kICurrency) {
    const DWORD value =
        item == kIMeasure ? MeasureCode(locale) : CurrencyCode(locale);
    if (number) {
      if (capacity < static_cast<int>(sizeof value)) return 0;
      memcpy(data, &value, sizeof value);
      return static_cast<int>(sizeof value);
    }
    const char text[2] = {static_cast<char>('0' + value), '\0'};
    return Put(text, data, capacity);
  }
  if (number) return 0;  // only numeric items have a number
  if (item == kSDate) {
    return DateSeparatorOf(nl_langinfo_l(D_FMT, locale), data, capacity);
  }
  if (item == kSMonthName13 || item == kSAbbrevMonthName13) {
    return Put("", data, capacity);  // twelve-month calendars
  }
  const nl_item text = TextItem(item);
  return text < 0 ? 0 : Put(nl_langinfo_l(text, locale), data, capacity);
}

DWORD ZoneAt(time_t instant, TimeZoneInformation* info) {
  *info = TimeZoneInformation{};
  tzset();  // a TZ changed since the last call shows now
  tm now;
  if (!localtime_r(&instant, &now)) return kTimeZoneIdInvalid;
  // The offsets in force this year: on the first of January and of July
  // (one of them is summer time wherever the zone has it), and now. The
  // lowest is standard time and the highest daylight time, as Windows has
  // it, whatever the zone database calls them (it models Dublin's winter as
  // negative daylight time). A daylight period that covers neither first
  // is still seen while it is in force, and the offset now is exact always.
  long standard = now.tm_gmtoff;
  long daylight = now.tm_gmtoff;
  for (const int month : {0, 6}) {
    tm probe = {};
    probe.tm_year = now.tm_year;
    probe.tm_mon = month;
    probe.tm_mday = 1;
    probe.tm_hour = 12;
    const time_t first = timegm(&probe);
    tm local;
    if (first == -1 || !localtime_r(&first, &local)) continue;
    if (local.tm_gmtoff < standard) standard = local.tm_gmtoff;
    if (local.tm_gmtoff > daylight) daylight = local.tm_gmtoff;
  }
  info->Bias = static_cast<LONG>(-standard / 60);
  info->StandardBias = 0;
  info->DaylightBias = static_cast<LONG>(-(daylight - standard) / 60);
  if (daylight == standard) return kTimeZoneIdUnknown;
  return now.tm_gmtoff == daylight ? kTimeZoneIdDaylight : kTimeZoneIdStandard;
}

}  // namespace posix

int GetLocaleInfoA(LCID locale, LCTYPE item, char* data, int capacity) {
  const locale_t source = locale == posix::kUserLocaleId ? posix::UserLocale()
                          : locale == posix::kSystemLocaleId
                              ? posix::SystemLocale()
                              : nullptr;
  return posix::LocaleText(source, item, data, capacity);
}

LCID GetUserDefaultLCID() { return posix::kUserLocaleId; }

LCID GetSystemDefaultLCID() { return posix::kSystemLocaleId; }

DWORD GetTimeZoneInformation(TimeZoneInformation* info) {
  return posix::ZoneAt(time(nullptr), info);
}

BOOL GetComputerNameA(char* buffer, DWORD* size) {
  // Room for the longest host name and a byte more, which stays NUL: a name
  // cut short by gethostname would be longer than any valid one.
  char name[HOST_NAME_MAX + 2] = {};
  if (gethostname(name, sizeof name - 1) != 0) return 0;
  if (strlen(name) > HOST_NAME_MAX) return 0;
  return posix::CopyName(name, false, buffer, size);
}

BOOL GetUserNameA(char* buffer, DWORD* size) {
  const int found = posix::LookUpUserName<1024>(buffer, size);
  if (found >= 0) return found;
  const int retried = posix::LookUpUserName<16384>(buffer, size);
  return retried > 0 ? retried : 0;
}

}  // namespace platform
