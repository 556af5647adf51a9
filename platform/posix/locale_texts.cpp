// The locale texts of the POSIX layer: what each Win32 item is in glibc's
// data, made once per locale into a read-only table in the codeset of the
// locale's LC_CTYPE (converted by codeset.h, the date separator read by
// date_separator.h), and the queries served from that table.
#include <langinfo.h>
#include <monetary.h>
#include <string.h>

#include "platform/posix/codeset.h"
#include "platform/posix/date_separator.h"
#include "platform/posix/posix_platform.h"

namespace platform::posix {
namespace {

// The table's slots. The items from kLocaleS1159 to
// kLocaleSAbbrevMonthName12 are consecutive: the two day-half designators,
// the day names and abbreviations (Monday first), then the month names and
// abbreviations.
constexpr int kDecimalSlot = 0;
constexpr int kThousandSlot = 1;
constexpr int kCurrencySlot = 2;
constexpr int kDateSlot = 3;
constexpr int kFirstTimeSlot = 4;  // kLocaleS1159
constexpr int kMonth13Slot =
    kFirstTimeSlot +
    static_cast<int>(kLocaleSAbbrevMonthName12 - kLocaleS1159 + 1);
constexpr int kAbbrevMonth13Slot = kMonth13Slot + 1;
static_assert(kAbbrevMonth13Slot + 1 == TextTable::kSlots);

// The slot of a text item, or -1: a numeric item, a text item asked for as
// a number, or one this layer does not serve.
constexpr int SlotFor(LCTYPE item) {
  if (item >= kLocaleS1159 && item <= kLocaleSAbbrevMonthName12) {
    return kFirstTimeSlot + static_cast<int>(item - kLocaleS1159);
  }
  switch (item) {
    case kLocaleSDecimal:
      return kDecimalSlot;
    case kLocaleSThousand:
      return kThousandSlot;
    case kLocaleSCurrency:
      return kCurrencySlot;
    case kLocaleSDate:
      return kDateSlot;
    case kLocaleSMonthName13:
      return kMonth13Slot;
    case kLocaleSAbbrevMonthName13:
      return kAbbrevMonth13Slot;
  }
  return -1;
}

// SlotFor of every item up to the twelfth month's abbreviation, looked up
// rather than branched to: a query is then short enough to be built into
// each method.
struct SlotTable {
  int8_t slots[kLocaleSAbbrevMonthName12 + 1];
};
constexpr SlotTable MakeSlotTable() {
  SlotTable table = {};
  for (LCTYPE item = 0; item <= kLocaleSAbbrevMonthName12; ++item) {
    table.slots[item] = static_cast<int8_t>(SlotFor(item));
  }
  return table;
}
constexpr SlotTable kSlotTable = MakeSlotTable();

int SlotOf(LCTYPE item) {
  if (item <= kLocaleSAbbrevMonthName12) return kSlotTable.slots[item];
  if (item == kLocaleSMonthName13) return kMonth13Slot;
  if (item == kLocaleSAbbrevMonthName13) return kAbbrevMonth13Slot;
  return -1;
}

// glibc's items behind the time slots, in its wide-character form or in
// the bytes of LC_TIME's codeset. glibc counts days from Sunday, Win32 from
// Monday. Month names are the forms a name shown alone takes (ALTMON),
// which glibc makes equal to MON where a language has only one form; a C
// library older than glibc 2.27 has no such forms, and answers "" for
// items it does not know: there the month names are the only forms it has
// (MON, ABMON).
struct TimeItems {
  bool wide;  // wchar_t texts
  nl_item am, pm, day1, abbrevDay1, month1, abbrevMonth1;
  nl_item onlyMonth1, onlyAbbrevMonth1;  // before glibc 2.27
};
constexpr TimeItems kWideItems = {
    true,          _NL_WAM_STR,     _NL_WPM_STR, _NL_WDAY_1,  _NL_WABDAY_1,
    _NL_WALTMON_1, _NL_WABALTMON_1, _NL_WMON_1,  _NL_WABMON_1};
constexpr TimeItems kByteItems = {false,          AM_STR,  PM_STR,
                                  DAY_1,          ABDAY_1, ALTMON_1,
                                  _NL_ABALTMON_1, MON_1,   ABMON_1};

// The glibc item of a time slot, which stands for its Win32 item (SlotFor).
nl_item TimeItem(const TimeItems& items, int slot) {
  // Each run of items' first slot, counted as `index` is from kLocaleS1159.
  constexpr int kDays = static_cast<int>(kLocaleSDayName1 - kLocaleS1159);
  constexpr int kAbbrevDays =
      static_cast<int>(kLocaleSAbbrevDayName1 - kLocaleS1159);
  constexpr int kMonths = static_cast<int>(kLocaleSMonthName1 - kLocaleS1159);
  constexpr int kAbbrevMonths =
      static_cast<int>(kLocaleSAbbrevMonthName1 - kLocaleS1159);
  const int index = slot - kFirstTimeSlot;
  if (index == 0) return items.am;  // kLocaleS1159
  if (index == 1) return items.pm;  // kLocaleS2359
  // Win32's first day, Monday, is glibc's second.
  if (index < kAbbrevDays) {
    return static_cast<nl_item>(items.day1 + (index - kDays + 1) % 7);
  }
  if (index < kMonths) {
    return static_cast<nl_item>(items.abbrevDay1 +
                                (index - kAbbrevDays + 1) % 7);
  }
  if (index < kAbbrevMonths) {
    return static_cast<nl_item>(items.month1 + index - kMonths);
  }
  return static_cast<nl_item>(items.abbrevMonth1 + index - kAbbrevMonths);
}

// A time slot's text, wide (a wchar_t string) or in bytes.
const char* TimeText(const TimeItems& items, int slot, locale_t locale) {
  const nl_item item = TimeItem(items, slot);
  const char* text = nl_langinfo_l(item, locale);
  const bool empty = items.wide
                         ? reinterpret_cast<const wchar_t*>(text)[0] == L'\0'
                         : text[0] == '\0';
  if (!empty) return text;
  if (item >= items.month1 && item < items.month1 + 12) {
    return nl_langinfo_l(
        static_cast<nl_item>(items.onlyMonth1 + (item - items.month1)), locale);
  }
  if (item >= items.abbrevMonth1 && item < items.abbrevMonth1 + 12) {
    return nl_langinfo_l(static_cast<nl_item>(items.onlyAbbrevMonth1 +
                                              (item - items.abbrevMonth1)),
                         locale);
  }
  return text;
}

const wchar_t* Wide(nl_item item, locale_t locale) {
  return reinterpret_cast<const wchar_t*>(nl_langinfo_l(item, locale));
}

// Fills the table's texts one after the other into its pool, whose offsets
// and lengths all stay below kAbsent.
static_assert(TextTable::kPoolBytes < TextTable::kAbsent);
class TableWriter {
 public:
  TableWriter(TextTable* texts, const char* codeset)
      : texts_(texts), codeset_(codeset), encoder_(codeset) {}

  // Whether a category's text in `codeset` is already in the table's.
  bool Same(const char* codeset) const {
    return strcmp(codeset, codeset_) == 0;
  }

  void Put(int slot, const wchar_t* text) {
    Begin(slot);
    for (const wchar_t* c = text; *c; ++c) {
      char bytes[8] = {};
      if (!Append(bytes, encoder_.Put(*c, bytes))) return;
    }
    End(slot);
  }

  // A text already in the table's codeset, copied as it is: no conversion,
  // so also none that a missing converter would turn into '?'.
  void PutBytes(int slot, const char* text) {
    Begin(slot);
    if (Append(text, strlen(text))) End(slot);
  }

  // A text in a category's own codeset.
  void PutDecoded(int slot, const char* text, const char* codeset) {
    if (Same(codeset)) return PutBytes(slot, text);
    wchar_t wide[kWideText];
    Decode(text, codeset, wide);
    Put(slot, wide);
  }

 private:
  void Begin(int slot) {
    texts_->slots[slot] = {0, TextTable::kAbsent};
    at_ = used_;
  }
  // False when the bytes and a NUL after them do not fit the pool.
  bool Append(const char* bytes, size_t count) {
    if (at_ + count + 1 > TextTable::kPoolBytes) return false;
    memcpy(texts_->pool + at_, bytes, count);
    at_ += count;
    return true;
  }
  void End(int slot) {
    if (at_ + 1 > TextTable::kPoolBytes) return;
    texts_->pool[at_] = '\0';
    texts_->slots[slot] = {static_cast<uint16_t>(used_),
                           static_cast<uint16_t>(at_ - used_)};
    used_ = at_ + 1;
  }

  TextTable* texts_;
  const char* codeset_;
  Encoder encoder_;
  size_t used_ = 0;
  size_t at_ = 0;  // the end of the text being written
};

// memcpy for the short texts a query copies: up to 16 bytes by two
// overlapping fixed-size moves, which the compiler makes plain loads and
// stores instead of a library call.
void CopyShortText(char* to, const char* from, size_t count) {
  if (count >= 8 && count <= 16) {
    memcpy(to, from, 8);
    memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4 && count < 8) {
    memcpy(to, from, 4);
    memcpy(to + count - 4, from + count - 4, 4);
  } else if (count >= 2 && count < 4) {
    memcpy(to, from, 2);
    memcpy(to + count - 2, from + count - 2, 2);
  } else {
    memcpy(to, from, count);
  }
}

// kLocaleIMeasure: 0 metric, 1 U.S. glibc's measurement is 1 metric, 2 U.S.
DWORD MeasureCode(locale_t locale) {
  return nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale)[0] == 2 ? 1 : 0;
}

}  // namespace

DWORD CurrencyCodeOf(locale_t locale) {
  const char* symbol = nl_langinfo_l(CURRENCY_SYMBOL, locale);
  char amount[128] = {};
  const ssize_t written =
      strfmon_l(amount, sizeof amount - 1, locale, "%n", 1234.5);
  const char* found = written > 0 && *symbol ? strstr(amount, symbol) : nullptr;
  const char* digit = strpbrk(amount, "0123456789");
  if (!found || !digit) return 0;  // no symbol: nothing to place
  if (found < digit) {
    return found[strlen(symbol)] == ' ' ? 2 : 0;
  }
  return found > amount && found[-1] == ' ' ? 3 : 1;
}

void MakeTextTable(locale_t locale, TextTable* texts) {
  *texts = TextTable{};
  if (!locale) return;  // nothing served
  texts->served = true;
  texts->measure = MeasureCode(locale);
  texts->currency = CurrencyCodeOf(locale);
  TableWriter writer(texts, nl_langinfo_l(CODESET, locale));
  // LC_TIME's texts as they are when they are in LC_CTYPE's codeset, else
  // from their wide form.
  const bool timeBytes = writer.Same(nl_langinfo_l(_NL_TIME_CODESET, locale));
  for (int slot = kFirstTimeSlot; slot < kMonth13Slot; ++slot) {
    if (timeBytes) {
      writer.PutBytes(slot, TimeText(kByteItems, slot, locale));
    } else {
      writer.Put(slot, reinterpret_cast<const wchar_t*>(
                           TimeText(kWideItems, slot, locale)));
    }
  }
  writer.Put(kMonth13Slot, L"");  // twelve-month calendars
  writer.Put(kAbbrevMonth13Slot, L"");

  const char* numeric = nl_langinfo_l(_NL_NUMERIC_CODESET, locale);
  writer.PutDecoded(kDecimalSlot, nl_langinfo_l(RADIXCHAR, locale), numeric);
  writer.PutDecoded(kThousandSlot, nl_langinfo_l(THOUSEP, locale), numeric);
  writer.PutDecoded(kCurrencySlot, nl_langinfo_l(CURRENCY_SYMBOL, locale),
                    nl_langinfo_l(_NL_MONETARY_CODESET, locale));

  // Letters, digits and ideographs are told apart by Unicode's classes,
  // which C.UTF-8 carries whatever the user's own LC_CTYPE is.
  const locale_t classes = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  wchar_t text[kWideText];
  DateSeparatorOf(Wide(_NL_WD_FMT, locale), classes, text, kWideText);
  if (classes) freelocale(classes);
  writer.Put(kDateSlot, text);
}

// A numeric item's answer; 0 for any other item that is no text.
int NumericItem(const TextTable& texts, LCTYPE item, char* data, int capacity) {
  const bool number = (item & kLocaleReturnNumber) != 0;
  item &= ~(kLocaleNoUserOverride | kLocaleUseCpAcp | kLocaleReturnNumber);
  if (item != kLocaleIMeasure && item != kLocaleICurrency) return 0;
  const DWORD value = item == kLocaleIMeasure ? texts.measure : texts.currency;
  if (number) {
    if (capacity < static_cast<int>(sizeof value)) return 0;
    memcpy(data, &value, sizeof value);
    return static_cast<int>(sizeof value);
  }
  if (capacity < 2) return 0;
  data[0] = static_cast<char>('0' + value);
  data[1] = '\0';
  return 2;
}

int QueryTextTable(const TextTable& texts, LCTYPE item, char* data,
                   int capacity) {
  if (!texts.served || capacity <= 0) return 0;
  // kLocaleReturnNumber stays in: a text has no number.
  const int slot = SlotOf(item & ~(kLocaleNoUserOverride | kLocaleUseCpAcp));
  if (slot < 0) return NumericItem(texts, item, data, capacity);
  const TextTable::Slot s = texts.slots[slot];
  if (s.length == TextTable::kAbsent || s.length + 1 > capacity) return 0;
  CopyShortText(data, texts.pool + s.offset, s.length + 1u);
  return s.length + 1;
}

}  // namespace platform::posix
