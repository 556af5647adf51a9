// The date-separator rules over a strftime date format; see
// date_separator.h.
#include "platform/posix/date_separator.h"

#include <wctype.h>

#include "platform/posix/codeset.h"

namespace platform::posix {
namespace {

// How a strftime conversion takes part in the date-separator rules.
enum class Field { kNumeric, kNamed, kOther };

// Anything not listed, weekday and time conversions included, is kOther and interrupts the gap
// between two date fields.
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
  // A gap longer than the limit is flagged instead of stored whole. The cap at kGapMax keeps gap_
  // and its two copies within their arrays.
  SeparatorScan(locale_t classes, int limit) : classes_(classes) {
    limit_ = limit < kGapMax ? limit : kGapMax;
  }

  // Literal text collects in the current gap and a date field closes it. The state lives in the
  // object, so an expanded %D or %F continues the gap begun outside it.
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
      // A format that ends inside a conversion has nothing more to read; stepping on would pass
      // its NUL.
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
          // The expansions hold neither %D nor %F, and the depth test bounds the recursion to one
          // level in any case.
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
    // "%d.%m.%Y" gives "." here. "%Y%m%d" is uniform too, but with an empty gap, so the length
    // test sends it on to the fallbacks.
    if (numericSeen_ && numericUniform_ && numericLength_ > 0) {
      return WriteSeparator(numeric_, numericLength_, data, capacity);
    }
    if (cleanLength_ > 0)
      return WriteSeparator(clean_, cleanLength_, data, capacity);
    return WriteSeparator(L"/", 1, data, capacity);
  }

 private:
  static constexpr int kGapMax = 32;

  static int WriteSeparator(const wchar_t* text, int length, wchar_t* data,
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
    // Text before the first date field, or with another conversion in between, separates no two
    // date fields and is dropped.
    const bool between = haveField_ && !gapBroken_;
    // %C directly followed by %y is one year written in two parts. Counted as a gap, its empty
    // text would make "%d/%m/%C%y" look non-uniform and lose the "/".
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
      // The first numeric gap is the reference for the later ones. Once numericUniform_ is false
      // nothing sets it again, so an overlong first gap, stored only in part, is never served.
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
    // Only the first clean gap is kept, whatever the kinds of its two fields: "%d %b %Y" has no
    // numeric pair, and its " " comes from here.
    if (cleanLength_ == 0 && gapLength_ > 0 && !gapTooLong_ && Clean()) {
      cleanLength_ = gapLength_;
      wmemcpy(clean_, gap_, static_cast<size_t>(gapLength_));
    }
  }

  // No letter, digit or ideograph in the gap.
  bool Clean() const {
    for (int i = 0; i < gapLength_; ++i) {
      const wint_t c = CodePoint(gap_[i]);
      // Unsigned subtraction turns each range test into one comparison: 'M' | 0x20 is 0x6D, less
      // 0x61 is 12, a letter; '.' wraps to a huge value in both tests and passes as clean.
      if (classes_ ? iswalnum_l(c, classes_) != 0
                   : c >= 0x80 || (c | 0x20) - L'a' < 26 || c - L'0' < 10) {
        return false;
      }
    }
    return true;
  }

  locale_t classes_;
  int limit_;
  // Not NUL-terminated: gapLength_ alone says how much is valid, as with numeric_ and clean_ and
  // their lengths.
  wchar_t gap_[kGapMax] = {};
  int gapLength_ = 0;
  bool gapTooLong_ = false;
  bool gapBroken_ = false;
  bool haveField_ = false;
  wchar_t previous_ = 0;
  Field previousField_ = Field::kOther;
  bool numericSeen_ = false;
  // Has meaning only once numericSeen_ is set.
  bool numericUniform_ = false;
  wchar_t numeric_[kGapMax] = {};
  int numericLength_ = 0;
  wchar_t clean_[kGapMax] = {};
  int cleanLength_ = 0;
};

}  // namespace

int DateSeparatorOf(const wchar_t* format, locale_t classes, wchar_t* data,
                    int capacity) {
  if (capacity <= 0) return 0;
  // The limit leaves room for the NUL, so an overlong gap is passed over during the scan and a
  // shorter one can still win. With capacity 1 the limit is 0, no gap is stored, and even "/"
  // fails in Result.
  SeparatorScan scan(classes, capacity - 1);
  scan.Walk(format, 0);
  return scan.Result(data, capacity);
}

}  // namespace platform::posix
