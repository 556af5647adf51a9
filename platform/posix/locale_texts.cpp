// The locale texts of the POSIX layer: what each Win32 item is in glibc's
// data, made once per locale into a read-only table in the codeset of the
// locale's LC_CTYPE, and the queries served from that table.
#include <errno.h>
#include <iconv.h>
#include <langinfo.h>
#include <monetary.h>
#include <string.h>
#include <wctype.h>

#include <type_traits>

#include "platform/posix/posix_platform.h"

namespace platform::posix {
namespace {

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
constexpr LCTYPE kS1159 = 0x28;  // then S2359, the day and month names
constexpr LCTYPE kSAbbrevMonthName12 = 0x4F;
constexpr LCTYPE kSMonthName13 = 0x100E;
constexpr LCTYPE kSAbbrevMonthName13 = 0x100F;

// iconv_open's failure value, which is how the C library spells it.
iconv_t NoConverter() {
  return reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
}

// A wide character's code point: wchar_t is signed on some platforms and
// unsigned on others, and holds a Unicode code point in glibc either way.
constexpr uint32_t CodePoint(wchar_t character) {
  return static_cast<uint32_t>(
      static_cast<std::make_unsigned_t<wchar_t>>(character));
}

// The table's slots. Items 0x28 to 0x4F are consecutive: the two day-half
// designators, the day names and abbreviations (Monday first), then the
// month names and abbreviations.
constexpr int kDecimalSlot = 0;
constexpr int kThousandSlot = 1;
constexpr int kCurrencySlot = 2;
constexpr int kDateSlot = 3;
constexpr int kFirstTimeSlot = 4;  // kS1159
constexpr int kMonth13Slot = kFirstTimeSlot + 40;
constexpr int kAbbrevMonth13Slot = kMonth13Slot + 1;
static_assert(kAbbrevMonth13Slot + 1 == LocaleTexts::kSlots);

// The slot of a text item, or -1: a numeric item, a text item asked for as
// a number, or one this layer does not serve.
constexpr int SlotFor(LCTYPE item) {
  if (item >= kS1159 && item <= kSAbbrevMonthName12) {
    return kFirstTimeSlot + static_cast<int>(item - kS1159);
  }
  switch (item) {
    case kSDecimal:
      return kDecimalSlot;
    case kSThousand:
      return kThousandSlot;
    case kSCurrency:
      return kCurrencySlot;
    case kSDate:
      return kDateSlot;
    case kSMonthName13:
      return kMonth13Slot;
    case kSAbbrevMonthName13:
      return kAbbrevMonth13Slot;
  }
  return -1;
}

// SlotFor of every item up to the twelfth month's abbreviation, looked up
// rather than branched to: a query is then short enough to be built into
// each method.
struct SlotTable {
  int8_t slots[kSAbbrevMonthName12 + 1];
};
constexpr SlotTable MakeSlotTable() {
  SlotTable table = {};
  for (LCTYPE item = 0; item <= kSAbbrevMonthName12; ++item) {
    table.slots[item] = static_cast<int8_t>(SlotFor(item));
  }
  return table;
}
constexpr SlotTable kSlotTable = MakeSlotTable();

int SlotOf(LCTYPE item) {
  if (item <= kSAbbrevMonthName12) return kSlotTable.slots[item];
  if (item == kSMonthName13) return kMonth13Slot;
  if (item == kSAbbrevMonthName13) return kAbbrevMonth13Slot;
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

constexpr size_t kWideText = 256;  // characters of one text, with its NUL

// Multibyte text of a category's codeset into wide characters, NUL
// included; bytes that do not decode become '?'. Beyond kWideText - 1
// characters the text is cut (no served text comes near that).
void Decode(const char* text, const char* codeset, wchar_t* out) {
  iconv_t decoder = iconv_open("WCHAR_T", codeset);
  size_t count = 0;
  if (decoder == NoConverter()) {
    // No converter: ASCII passes, anything else is unknown.
    for (; text[count] && count + 1 < kWideText; ++count) {
      const unsigned char byte = static_cast<unsigned char>(text[count]);
      out[count] = byte < 0x80 ? static_cast<wchar_t>(byte) : L'?';
    }
    out[count] = L'\0';
    return;
  }
  char* from = const_cast<char*>(text);
  size_t fromLeft = strlen(text);
  char* to = reinterpret_cast<char*>(out);
  size_t toLeft = (kWideText - 1) * sizeof(wchar_t);
  while (fromLeft > 0 &&
         iconv(decoder, &from, &fromLeft, &to, &toLeft) ==
             static_cast<size_t>(-1) &&
         errno != E2BIG && toLeft >= sizeof(wchar_t)) {
    // An invalid or incomplete sequence: one byte of it becomes '?'.
    const wchar_t unknown = L'?';
    memcpy(to, &unknown, sizeof unknown);
    to += sizeof unknown;
    toLeft -= sizeof unknown;
    ++from;
    --fromLeft;
  }
  iconv_close(decoder);
  count =
      static_cast<size_t>(to - reinterpret_cast<char*>(out)) / sizeof(wchar_t);
  out[count] = L'\0';
}

// Wide characters into the LC_CTYPE codeset. A character that codeset
// cannot hold becomes '?', as a Windows code page's default character.
class Encoder {
 public:
  explicit Encoder(const char* codeset)
      : utf8_(strcmp(codeset, "UTF-8") == 0),
        iconv_(utf8_ ? NoConverter() : iconv_open(codeset, "WCHAR_T")) {}
  ~Encoder() {
    if (iconv_ != NoConverter()) iconv_close(iconv_);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  // The bytes of one character, at most 8; returns their count.
  size_t Put(wchar_t character, char* out) {
    const uint32_t c = CodePoint(character);
    if (utf8_) return PutUtf8(c, out);
    if (iconv_ == NoConverter()) {
      out[0] = c < 0x80 ? static_cast<char>(c) : '?';
      return 1;
    }
    char* from = reinterpret_cast<char*>(&character);
    size_t fromLeft = sizeof character;
    char* to = out;
    size_t toLeft = 8;
    if (iconv(iconv_, &from, &fromLeft, &to, &toLeft) ==
        static_cast<size_t>(-1)) {
      iconv(iconv_, nullptr, nullptr, nullptr, nullptr);  // reset its state
      out[0] = '?';
      return 1;
    }
    return 8 - toLeft;
  }

 private:
  static size_t PutUtf8(uint32_t c, char* out) {
    if (c >= 0xD800 && (c < 0xE000 || c > 0x10FFFF)) c = '?';
    if (c < 0x80) {
      out[0] = static_cast<char>(c);
      return 1;
    }
    if (c < 0x800) {
      out[0] = static_cast<char>(0xC0 | (c >> 6));
      out[1] = static_cast<char>(0x80 | (c & 0x3F));
      return 2;
    }
    if (c < 0x10000) {
      out[0] = static_cast<char>(0xE0 | (c >> 12));
      out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out[2] = static_cast<char>(0x80 | (c & 0x3F));
      return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
  }

  bool utf8_;
  iconv_t iconv_;
};

// Fills the table's texts one after the other into its pool, whose offsets
// and lengths all stay below kAbsent.
static_assert(LocaleTexts::kPoolBytes < LocaleTexts::kAbsent);
class TableWriter {
 public:
  TableWriter(LocaleTexts* texts, const char* codeset)
      : texts_(texts), encoder_(codeset) {}

  void Put(int slot, const wchar_t* text) {
    LocaleTexts::Slot& s = texts_->slots[slot];
    s = {0, LocaleTexts::kAbsent};
    size_t at = used_;
    for (const wchar_t* c = text; *c; ++c) {
      char bytes[8];
      const size_t count = encoder_.Put(*c, bytes);
      if (at + count + 1 > LocaleTexts::kPoolBytes) return;
      memcpy(texts_->pool + at, bytes, count);
      at += count;
    }
    if (at + 1 > LocaleTexts::kPoolBytes) return;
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
  LocaleTexts* texts_;
  Encoder encoder_;
  size_t used_ = 0;
};

// How a strftime conversion takes part in the date-separator rules.
enum class Field { kNumeric, kNamed, kOther };

Field FieldOf(wchar_t conversion) {
  switch (conversion) {
    case L'd':
    case L'e':
    case L'm':
    case L'y':
    case L'Y':
    case L'C':
      return Field::kNumeric;
    case L'b':
    case L'B':
    case L'h':
      return Field::kNamed;
  }
  return Field::kOther;
}

// Reads a date format's texts between date fields, in order.
class SeparatorScan {
 public:
  SeparatorScan(locale_t classes, int limit) : classes_(classes) {
    limit_ = limit < kGapMax ? limit : kGapMax;
  }

  void Walk(const wchar_t* format, int depth) {
    for (const wchar_t* at = format; *at;) {
      if (*at != L'%') {
        Literal(*at++);
        continue;
      }
      ++at;
      while (*at && wcschr(L"_-0^#", *at)) ++at;  // flags
      while (*at >= L'0' && *at <= L'9') ++at;    // width
      if (*at == L'E' || *at == L'O') ++at;       // alternative forms
      const wchar_t conversion = *at;
      if (!conversion) return;
      ++at;
      switch (conversion) {
        case L'%':
          Literal(L'%');
          break;
        case L'n':
          Literal(L'\n');
          break;
        case L't':
          Literal(L'\t');
          break;
        case L'D':  // %m/%d/%y
        case L'F':  // %Y-%m-%d
          if (depth == 0)
            Walk(conversion == L'D' ? L"%m/%d/%y" : L"%Y-%m-%d", 1);
          break;
        default:
          Conversion(conversion);
      }
    }
  }

  // The chosen separator into data (capacity in characters, NUL
  // included), and its count with the NUL; 0 when nothing fits.
  int Result(wchar_t* data, int capacity) const {
    if (numericSeen_ && numericUniform_ && numericLength_ > 0) {
      return Copy(numeric_, numericLength_, data, capacity);
    }
    if (cleanLength_ > 0) return Copy(clean_, cleanLength_, data, capacity);
    return Copy(L"/", 1, data, capacity);
  }

 private:
  static constexpr int kGapMax = 32;

  static int Copy(const wchar_t* text, int length, wchar_t* data,
                  int capacity) {
    if (length + 1 > capacity) return 0;
    wmemcpy(data, text, static_cast<size_t>(length));
    data[length] = L'\0';
    return length + 1;
  }

  void Literal(wchar_t c) {
    if (gapLength_ < limit_) {
      gap_[gapLength_++] = c;
    } else {
      gapTooLong_ = true;
    }
  }

  void Conversion(wchar_t conversion) {
    const Field field = FieldOf(conversion);
    if (field == Field::kOther) {
      gapBroken_ = true;  // a weekday or a time: not between date fields
      return;
    }
    const bool between = haveField_ && !gapBroken_;
    const bool splitYear =
        between && previous_ == L'C' && conversion == L'y' && gapLength_ == 0;
    if (between && !splitYear) Gap(field);
    haveField_ = true;
    previous_ = conversion;
    previousField_ = field;
    gapLength_ = 0;
    gapTooLong_ = false;
    gapBroken_ = false;
  }

  // The text between the previous date field and this one.
  void Gap(Field field) {
    if (previousField_ == Field::kNumeric && field == Field::kNumeric) {
      if (!numericSeen_) {
        numericSeen_ = true;
        numericUniform_ = !gapTooLong_;
        numericLength_ = gapLength_;
        wmemcpy(numeric_, gap_, static_cast<size_t>(gapLength_));
      } else if (gapTooLong_ || gapLength_ != numericLength_ ||
                 wmemcmp(gap_, numeric_, static_cast<size_t>(gapLength_)) !=
                     0) {
        numericUniform_ = false;
      }
    }
    if (cleanLength_ == 0 && gapLength_ > 0 && !gapTooLong_ && Clean()) {
      cleanLength_ = gapLength_;
      wmemcpy(clean_, gap_, static_cast<size_t>(gapLength_));
    }
  }

  // No letter, digit or ideograph in the gap.
  bool Clean() const {
    for (int i = 0; i < gapLength_; ++i) {
      const wint_t c = CodePoint(gap_[i]);
      if (classes_ ? iswalnum_l(c, classes_) != 0
                   : c >= 0x80 || (c | 0x20) - L'a' < 26 || c - L'0' < 10) {
        return false;
      }
    }
    return true;
  }

  locale_t classes_;
  int limit_;
  wchar_t gap_[kGapMax] = {};
  int gapLength_ = 0;
  bool gapTooLong_ = false;
  bool gapBroken_ = false;
  bool haveField_ = false;
  wchar_t previous_ = 0;
  Field previousField_ = Field::kOther;
  bool numericSeen_ = false;
  bool numericUniform_ = false;
  wchar_t numeric_[kGapMax] = {};
  int numericLength_ = 0;
  wchar_t clean_[kGapMax] = {};
  int cleanLength_ = 0;
};

// memcpy for the short texts a query copies: up to 16 bytes by two
// overlapping fixed-size moves, which the compiler makes plain loads and
// stores instead of a library call.
void Copy(char* to, const char* from, size_t count) {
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

// LOCALE_IMEASURE: 0 metric, 1 U.S. glibc's measurement is 1 metric, 2 U.S.
DWORD MeasureCode(locale_t locale) {
  return nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale)[0] == 2 ? 1 : 0;
}

}  // namespace

int DateSeparatorOf(const wchar_t* format, locale_t classes, wchar_t* data,
                    int capacity) {
  if (capacity <= 0) return 0;
  SeparatorScan scan(classes, capacity - 1);
  scan.Walk(format, 0);
  return scan.Result(data, capacity);
}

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

void MakeLocaleTexts(locale_t locale, LocaleTexts* texts) {
  *texts = LocaleTexts{};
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
int NumericItem(const LocaleTexts& texts, LCTYPE item, char* data,
                int capacity) {
  const bool number = (item & kReturnNumber) != 0;
  item &= ~(kNoUserOverride | kUseCpAcp | kReturnNumber);
  if (item != kIMeasure && item != kICurrency) return 0;
  const DWORD value = item == kIMeasure ? texts.measure : texts.currency;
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

int LocaleText(const LocaleTexts& texts, LCTYPE item, char* data,
               int capacity) {
  if (!texts.served || capacity <= 0) return 0;
  // LOCALE_RETURN_NUMBER stays in: a text has no number.
  const int slot = SlotOf(item & ~(kNoUserOverride | kUseCpAcp));
  if (slot < 0) return NumericItem(texts, item, data, capacity);
  const LocaleTexts::Slot s = texts.slots[slot];
  if (s.length == LocaleTexts::kAbsent || s.length + 1 > capacity) return 0;
  Copy(data, texts.pool + s.offset, s.length + 1u);
  return s.length + 1;
}

}  // namespace platform::posix
