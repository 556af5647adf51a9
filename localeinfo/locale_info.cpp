// The fifteen LocaleInfo methods, their method table and the class record.
// Every method is a self-contained platform query into its own stack buffer
// (zeroed on Windows) and keeps nothing itself; any thread may call at any
// time. What lasts between calls is the platform's: Windows answers afresh,
// the POSIX layer keeps the locale it read at its first locale query.
#include "localeinfo/locale_info.h"

#include <string.h>

#include "host/binding.h"
#include "localeinfo/locale_items.h"
#include "platform/platform.h"

namespace localeinfo {
namespace {

using platform::DWORD;

// How a text query's answer gives the text's length: -1 when it failed.
#if defined(_WIN32)
// Windows' count is not trusted: the buffer is zeroed before the query and
// the text measured up to its first NUL, never more than capacity - 1,
// whatever the platform wrote.
constexpr bool kZeroedBuffers = true;
int TextLength(const char* text, int written, int capacity) {
  if (written <= 0) return -1;
  int length = 0;
  while (length < capacity - 1 && text[length] != '\0') ++length;
  return length;
}
#else
// The POSIX layer's count is exact: the text and its NUL, both written. So
// natively the count gives the length, no buffer is zeroed and nothing is
// measured, and a count the buffer cannot hold fails as a failed query.
constexpr bool kZeroedBuffers = false;
int TextLength(const char*, int written, int capacity) {
  return written > 0 && written <= capacity ? written - 1 : -1;
}
#endif

// The length of the text of `item` in the user's default locale, asked for
// into `text`, of `capacity` bytes; -1 when the query failed.
int LocaleText(LCTYPE item, char* text, int capacity) {
  if (kZeroedBuffers) memset(text, 0, static_cast<size_t>(capacity));
  return TextLength(text,
                    platform::GetLocaleInfoA(platform::kLocaleUserDefault, item,
                                             text, capacity),
                    capacity);
}

// Asks for one locale item of the user's default locale and builds the host
// string from its text; the builder copies the bytes before it returns, so
// they may live on this stack. A failed query, or a host without a string
// builder, gives the nil string.
template <int Capacity>
HostString LocaleTextQuery(LCTYPE item) {
  const BuildStringEntry build = host::StringBuilder();
  if (!build) return nullptr;
  char text[Capacity];
  const int length = LocaleText(item, text, Capacity);
  return length < 0 ? nullptr : build(text, length);
}

HostString LOCALEINFO_CALL ComputerName(HostObject) {
  const BuildStringEntry build = host::StringBuilder();
  if (!build) return nullptr;
  char name[kNameCapacity] = {};
  DWORD size = kNameCapacity;
  // On success size is the length without the terminator.
  if (!platform::GetComputerNameA(name, &size) || size >= kNameCapacity) {
    return nullptr;
  }
  return build(name, static_cast<int>(size));
}

// Short and full forms are one and the same logon name.
HostString LOCALEINFO_CALL UserName(HostObject, HostBoolean /*useShortName*/) {
  const BuildStringEntry build = host::StringBuilder();
  if (!build) return nullptr;
  char name[kNameCapacity] = {};
  DWORD size = kNameCapacity;
  // On success size counts the terminator too.
  if (!platform::GetUserNameA(name, &size) || size < 1 ||
      size > kNameCapacity) {
    return nullptr;
  }
  return build(name, static_cast<int>(size - 1));
}

// Seconds east of Greenwich. UTC = local time + bias, and the bias in force
// is Bias plus the daylight or the standard bias, as the zone state says.
// Taken modulo 2^32, so no bias the platform reports overflows.
HostInteger LOCALEINFO_CALL LocationGMTDelta(HostObject) {
  platform::TimeZoneInformation zone = {};
  uint32_t bias = 0;
  switch (platform::GetTimeZoneInformation(&zone)) {
    case platform::kTimeZoneIdDaylight:
      bias = static_cast<uint32_t>(zone.Bias) +
             static_cast<uint32_t>(zone.DaylightBias);
      break;
    case platform::kTimeZoneIdStandard:
      bias = static_cast<uint32_t>(zone.Bias) +
             static_cast<uint32_t>(zone.StandardBias);
      break;
    case platform::kTimeZoneIdUnknown:
      bias = static_cast<uint32_t>(zone.Bias);
      break;
    default:  // the call failed
      return 0;
  }
  return static_cast<HostInteger>(0u - 60u * bias);
}

HostBoolean LOCALEINFO_CALL LocationDlsFlag(HostObject) {
  platform::TimeZoneInformation zone = {};
  const DWORD state = platform::GetTimeZoneInformation(&zone);
  return state == platform::kTimeZoneIdDaylight && zone.DaylightBias != 0;
}

HostDouble LOCALEINFO_CALL LocationLatitude(HostObject) { return 0.0; }

HostDouble LOCALEINFO_CALL LocationLongitude(HostObject) { return 0.0; }

// The only method that names its locale: the user's identifier, or the
// system's when the user's is 0. False when the query fails.
HostBoolean LOCALEINFO_CALL IsMetric(HostObject) {
  platform::LCID locale = platform::GetUserDefaultLCID();
  if (locale == 0) locale = platform::GetSystemDefaultLCID();
  char measure[kMeasureCapacity] = {};
  if (platform::GetLocaleInfoA(locale, platform::kLocaleIMeasure, measure,
                               kMeasureCapacity) <= 0) {
    return 0;
  }
  return measure[0] == '0';
}

HostString LOCALEINFO_CALL DayName(HostObject, HostInteger day) {
  return LocaleTextQuery<kDayNameCapacity>(DayNameItem(day));
}

HostString LOCALEINFO_CALL DayNameAbbrev(HostObject, HostInteger day) {
  return LocaleTextQuery<kDayNameAbbrevCapacity>(DayNameAbbrevItem(day));
}

HostString LOCALEINFO_CALL MonthName(HostObject, HostInteger month) {
  return LocaleTextQuery<kMonthNameCapacity>(MonthNameItem(month));
}

HostString LOCALEINFO_CALL MonthNameAbbrev(HostObject, HostInteger month) {
  return LocaleTextQuery<kMonthNameAbbrevCapacity>(MonthNameAbbrevItem(month));
}

HostString LOCALEINFO_CALL DateSeparator(HostObject) {
  return LocaleTextQuery<kSeparatorCapacity>(platform::kLocaleSDate);
}

HostString LOCALEINFO_CALL DecimalPoint(HostObject) {
  return LocaleTextQuery<kSeparatorCapacity>(platform::kLocaleSDecimal);
}

HostString LOCALEINFO_CALL ThousandsSeparator(HostObject) {
  return LocaleTextQuery<kSeparatorCapacity>(platform::kLocaleSThousand);
}

// The symbol with a space on the side that faces the amount: placement code
// '2' puts the symbol before the amount with a space, '3' after it with a
// space; any other code means no separation. Nil when either query fails.
HostString LOCALEINFO_CALL CurrencySymbol(HostObject) {
  const BuildStringEntry build = host::StringBuilder();
  if (!build) return nullptr;
  // The symbol goes straight into the result, after the room for a leading
  // space; the symbol, one space and a terminator take capacity + 1 bytes.
  char result[kCurrencyCapacity + 1];
  char placement[kCurrencyCapacity];
  const int length =
      LocaleText(platform::kLocaleSCurrency, result + 1, kCurrencyCapacity);
  if (length < 0 || LocaleText(platform::kLocaleICurrency, placement,
                               kCurrencyCapacity) < 0) {
    return nullptr;
  }
  if (placement[0] == '3') {
    result[0] = ' ';
    return build(result, length + 1);
  }
  if (placement[0] == '2') {
    result[1 + length] = ' ';
    return build(result + 1, length + 1);
  }
  return build(result + 1, length);
}

// In the order the host receives them. Some methods without parameters
// have empty parentheses and some none: the texts are the host's, exactly.
const MethodRecord kMethods[] = {
    {LOCALEINFO_ENTRY(ComputerName), nullptr, "ComputerName() as String"},
    {LOCALEINFO_ENTRY(UserName), nullptr,
     "UserName(useShortName as Boolean) as String"},
    {LOCALEINFO_ENTRY(LocationGMTDelta), nullptr,
     "LocationGMTDelta as Integer"},
    {LOCALEINFO_ENTRY(LocationDlsFlag), nullptr, "LocationDlsFlag as Boolean"},
    {LOCALEINFO_ENTRY(LocationLatitude), nullptr, "LocationLatitude as Double"},
    {LOCALEINFO_ENTRY(LocationLongitude), nullptr,
     "LocationLongitude as Double"},
    {LOCALEINFO_ENTRY(IsMetric), nullptr, "IsMetric as Boolean"},
    {LOCALEINFO_ENTRY(DayName), nullptr,
     "DayName(dayNumber as Integer) as String"},
    {LOCALEINFO_ENTRY(DayNameAbbrev), nullptr,
     "DayNameAbbrev(dayNumber as Integer) as String"},
    {LOCALEINFO_ENTRY(MonthName), nullptr,
     "MonthName(monthNumber as Integer) as String"},
    {LOCALEINFO_ENTRY(MonthNameAbbrev), nullptr,
     "MonthNameAbbrev(monthNumber as Integer) as String"},
    {LOCALEINFO_ENTRY(DateSeparator), nullptr, "DateSeparator() as String"},
    {LOCALEINFO_ENTRY(DecimalPoint), nullptr, "DecimalPoint() as String"},
    {LOCALEINFO_ENTRY(ThousandsSeparator), nullptr,
     "ThousandsSeparator() as String"},
    {LOCALEINFO_ENTRY(CurrencySymbol), nullptr, "CurrencySymbol() as String"},
};

}  // namespace

const ClassRecord kLocaleInfoClass = {
    LOCALEINFO_PLUGIN_VERSION,
    "LocaleInfo",
    nullptr,  // no super class
    4,        // per-object data, which no method touches
    0,
    nullptr,  // constructor
    nullptr,  // destructor
    nullptr,  // properties
    0,
    kMethods,
    sizeof kMethods / sizeof kMethods[0],
    nullptr,  // events
    0,
    nullptr,  // event instances
    0,
    nullptr,  // interfaces
    nullptr,  // bind descriptions
    0,
};

}  // namespace localeinfo
