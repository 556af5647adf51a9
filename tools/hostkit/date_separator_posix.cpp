/*
 * Works out a date format's separator in one pass: Read splits the format into conversions and the
 * literal text between them, and Field judges each gap when the next date field arrives. Separator
 * then chooses from the gaps collected, so it must follow Read. For "%d.%m.%Y" the numeric gaps
 * are "." and ".", which agree, and the answer is ".".
 */
#include "tools/hostkit/date_separator_posix.h"

#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <algorithm>
#include <string>
#include <vector>

namespace hostkit::posix {
namespace {

// The rule, fed the format's conversions one by one.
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
      // The format ended inside a conversion: at is on the terminator, and going on would step
      // past it.
      if (!conversion) return;
      if (conversion == L'%' || conversion == L'n' || conversion == L't') {
        gap_ += conversion == L'%' ? L'%' : conversion == L'n' ? L'\n' : L'\t';
      } else if (conversion == L'D' && !nested_) {
        // The gap and the previous field carry over, so the expansion reads as if written in
        // place.
        Nested(L"%m/%d/%y");
      } else if (conversion == L'F' && !nested_) {
        Nested(L"%Y-%m-%d");
      } else {
        Field(conversion);
      }
    }
  }

  std::wstring Separator() const {
    // An empty first gap, as in "%d%m%Y", rules out a uniform answer; differing gaps, as in
    // "%m/%d-%y", fall to the first clean one, "/".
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
    // "%C%y" is one year in two halves; its empty gap would otherwise join numericGaps and spoil
    // the match of the other two in "%d.%m.%C%y".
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
    return std::none_of(text.begin(), text.end(), [this](wchar_t c) {
      const wint_t code = std::char_traits<wchar_t>::to_int_type(c);
      return classes_ ? iswalnum_l(code, classes_) != 0
                      : code >= 0x80 || iswalnum(code) != 0;
    });
  }

  locale_t classes_;
  std::wstring gap_;
  bool broken_ = false, nested_ = false;
  wchar_t previous_ = 0;
  std::vector<std::wstring> numericGaps_;
  std::wstring clean_;
};

}  // namespace

std::wstring DateSeparator(const wchar_t* format) {
  const locale_t classes = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  SeparatorRule rule(classes);
  rule.Read(format);
  // Separator uses only the stored gaps, so the locale can go before it runs.
  if (classes) freelocale(classes);
  return rule.Separator();
}

}  // namespace hostkit::posix
