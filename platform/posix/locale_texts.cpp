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

// glibc's wide-character item behind a time slot. glibc counts days from
// Sunday, Win32 from Monday. Month names are the forms a name shown alone
// takes (ALTMON), which glibc makes equal to MON where a language has only
// one form (see TimeText for a C library without them).
nl_item WideTimeItem(int slot) {
  const int index = slot - kFirstTimeSlot;
  if (index == 0) return _NL_WAM_STR;
  if (index == 1) return _NL_WPM_STR;
  if (index < 9) return static_cast<nl_item>(_NL_WDAY_1 + (index - 1) % 7);
  if (index < 16) return static_cast<nl_item>(_NL_WABDAY_1 + (index - 8) % 7);
  if (index < 28) return static_cast<nl_item>(_NL_WALTMON_1 + index - 16);
  return static_cast<nl_item>(_NL_WABALTMON_1 + index - 28);
}

const wchar_t* Wide(nl_item item, locale_t locale) {
  return reinterpret_cast<const wchar_t*>(nl_langinfo_l(item, locale));
}

// A time slot's text. A C library older than glibc 2.27 has no forms of
// the month names shown alone, and answers "" for items it does not know:
// there the month names are the only forms it has (MON, ABMON).
const wchar_t* TimeText(int slot, locale_t locale) {
  const nl_item item = WideTimeItem(slot);
  const wchar_t* text = Wide(item, locale);
  if (text[0] != L'\0') return text;
  if (item >= _NL_WALTMON_1 && item <= _NL_WALTMON_12) {
    return Wide(static_cast<nl_item>(_NL_WMON_1 + (item - _NL_WALTMON_1)),
                locale);
  }
  if (item >= _NL_WABALTMON_1 && item <= _NL_WABALTMON_12) {
    return Wide(static_cast<nl_item>(_NL_WABMON_1 + (item - _NL_WABALTMON_1)),
                locale);
  }
  return text;
}

// Fills the table's texts one after the other into its pool, whose offsets
// and lengths all stay below kAbsent.
static_assert(TextTable::kPoolBytes < TextTable::kAbsent);
class TableWriter {
 public:
  TableWriter(TextTable* texts, const char* codeset)
      : texts_(texts), encoder_(codeset) {}

  void Put(int slot, const wchar_t* text) {
    TextTable::Slot& s = texts_->slots[slot];
    s = {0, TextTable::kAbsent};
    size_t at = used_;
    for (const wchar_t* c = text; *c; ++c) {
      char bytes[8];
      const size_t count = encoder_.Put(*c, bytes);
      if (at + count + 1 > TextTable::kPoolBytes) return;
      memcpy(texts_->pool + at, bytes, count);
      at += count;
    }
    if (at + 1 > TextTable::kPoolBytes) return;
    texts_->pool[at] = '\0';
    s = {static_cast<uint16_t>(used_), static_cast<uint16_t>(at - used_)};
    used_ = at + 1;
  }

  // A text in a category's own codeset.
  void PutDecoded(int slot, const char* text, const char* codeset) {
    wchar_t wide[kWideText];
    Decode(text, codeset, wide);
    Put(slot, wide);
  }

 private:
  TextTable* texts_;
  Encoder encoder_;
  size_t used_ = 0;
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
  for (int slot = kFirstTimeSlot; slot < kMonth13Slot; ++slot) {
    writer.Put(slot, TimeText(slot, locale));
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
