// The date separator read from a strftime date format, over the formats
// the installed locales have and the edges of its capacity.
#include "platform/posix/date_separator.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <wchar.h>

#include <string>
#include <vector>

namespace {

// Formats from the installed locales, and the separator each gives.
TEST(DateSeparator, ComesFromTheDateFields) {
  struct Case {
    const wchar_t* format;
    const wchar_t* separator;
  };
  const Case cases[] = {
      // One text parts the numeric fields.
      {L"%d.%m.%Y", L"."},
      {L"%m/%d/%y", L"/"},
      {L"%Y-%m-%d", L"-"},
      {L"%-d/%-m/%y", L"/"},
      {L"%d-%9m-%Y", L"-"},  // a width of 9
      {L"%d. %m. %Y", L". "},
      {L"%Y.%m.%d.", L"."},
      {L"%e.%m.%Y", L"."},
      {L"%d/%m/%Ey", L"/"},
      {L"%Od-%Om-%Oy", L"-"},  // alternative digits (or_IN)
      {L"%Oy/%Om/%Od", L"/"},
      {L"%a\u060C %d-%m-%Y", L"-"},  // a weekday and an Arabic comma first
      {L"%F", L"-"},
      {L"%D", L"/"},
      {L"%d%%%m%%%y", L"%"},
      {L"%A, %B %d, %Y", L", "},  // a named field and a numeric one: not
                                  // a numeric gap
      // No one text: the first between date fields with no letter, digit
      // or ideograph.
      {L"%d/%m-%Y", L"/"},
      {L"%d %b, %Y", L" "},
      {L"%d. %b %Y", L". "},
      {L"%d 1 %b %Y", L" "},     // a digit between fields is no separator
      {L"%b %d%y.%m.%Y", L" "},  // only %C%y is one field: %d%y are parted
                                 // by nothing, which is no one text
      {L"%a %e.%b %Y", L"."},
      {L"%OC%Oy %b %Od %A", L" "},  // %C%y is one year (my_MM)
      {L"\u062F %Y \u062F %B %e", L" "},
      // None: "/".
      {L"%Y\u5E74%m\u6708%d\u65E5", L"/"},    // ja_JP
      {L"%Y\uB144 %m\uC6D4 %d\uC77C", L"/"},  // ko_KR
      {L"%a, %Y.eko %bren %da", L"/"},        // eu_ES
      {L"%OC%Oy\u5E74%B%Od\u65E5", L"/"},     // lzh_TW
      {L"\u0F54\u0F66\u0FB1\u0F72\u0F0B\u0F63\u0F7C%y\u0F5F\u0F63%m"
       L"\u0F5A\u0F7A\u0F66%d",
       L"/"},  // bo_CN: Tibetan letters between the fields
      {L"%A %B", L"/"},
      {L"%Y", L"/"},
      {L"%d%m%Y", L"/"},
      {L"", L"/"},
      {L"%", L"/"},
      {L"%H:%M", L"/"},  // times are not date fields
      {L"%d%H:%m", L"/"},
  };
  const locale_t classes = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  ASSERT_NE(classes, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.format)));
    wchar_t buffer[10] = {};
    EXPECT_EQ(platform::posix::DateSeparatorOf(c.format, classes, buffer, 10),
              static_cast<int>(wcslen(c.separator)) + 1);
    EXPECT_EQ(std::wstring(buffer), c.separator);
    // Without Unicode's classes every character beyond ASCII counts as a
    // letter, which changes none of these.
    wchar_t plain[10] = {};
    platform::posix::DateSeparatorOf(c.format, nullptr, plain, 10);
    EXPECT_EQ(std::wstring(plain), c.separator);
  }
  freelocale(classes);
}

// A gap holds 32 characters: a longer one takes no part, and leaves the
// gaps after it as they are; one of exactly 32 is kept. A letter or digit
// in a gap makes it no clean one, though it still parts numeric fields.
TEST(DateSeparator, LongGapsAndGapsWithLetters) {
  const std::wstring dots(40, L'.'), long33(33, L':'), long32(32, L':');
  const std::wstring lettered32 = L"x" + std::wstring(31, L':');
  struct Case {
    std::wstring format;
    std::wstring separator;
  };
  const Case cases[] = {
      {L"%d" + dots + L"%m.%Y.%d", L"."},
      {L"%d" + dots + L"%b %Y", L" "},
      {L"%d" + long33 + L"%m" + long33 + L"%Y", L"/"},  // alike, but cut
      {L"%d" + long32 + L"%m" + long32 + L"%Y", long32},
      {L"%d" + long32 + L"%b" + long33 + L"%Y", long32},
      // A gap cut to 32 characters is not the 32 it begins with.
      {L"%d" + lettered32 + L"%m" + lettered32 + L":%Y", L"/"},
      {L"%d-x%m-%Y", L"-"},
      {L"%d-X%m-%Y", L"-"},
      {L"%dz-%m-%Y", L"-"},
      {L"%d-x%m-x%Y", L"-x"},  // the one text parting the numeric fields
      {L"%d-x%m.%Y", L"."},
      {L"%d1.%m.%Y", L"."},
      {L"%d9.%b.%Y", L"."},
      {L"%d.0%b.%Y", L"."},
      {L"%d.%m.%Y%a-%b", L"."},
      // What else strftime's syntax allows: widths, %h for %b, %n and %t,
      // a century parted from its year, and text before the first field.
      {L"%10d.%10m.%Y", L"."},
      // Each flag strftime knows, before a width or not.
      {L"%#d.%#m.%Y", L"."},
      {L"%_d/%_m/%Y", L"/"},
      {L"%-d-%-m-%Y", L"-"},
      {L"%0d.%0m.%Y", L"."},
      {L"%^d %^b %Y", L" "},
      {L"%#3d:%_-2m:%Y", L":"},
      {L"%d %h %Y", L" "},
      {L"%d%n%m%n%Y", L"\n"},
      {L"%d%t%b%t%Y", L"\t"},
      {L"%C-%y/%m/%d", L"-"},
      {L"[%d %b %Y", L" "},
  };
  const locale_t classes = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  ASSERT_NE(classes, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.format));
    for (const locale_t with : {classes, locale_t{}}) {
      wchar_t buffer[64] = {};
      EXPECT_EQ(
          platform::posix::DateSeparatorOf(c.format.c_str(), with, buffer, 64),
          static_cast<int>(c.separator.size()) + 1);
      EXPECT_EQ(std::wstring(buffer), c.separator);
    }
  }
  freelocale(classes);
  // Without Unicode's classes, U+0080 is beyond ASCII and so a letter;
  // with them, a control character.
  wchar_t buffer[8] = {};
  platform::posix::DateSeparatorOf(L"%d\u0080%b %Y", nullptr, buffer, 8);
  EXPECT_EQ(std::wstring(buffer), L" ");
}

TEST(DateSeparator, ThatDoesNotFitIsPassedOver) {
  struct Case {
    const wchar_t* format;
    int capacity;
    const wchar_t* separator;  // null: nothing fits
  };
  const Case cases[] = {
      {L"%d:::%m", 4, L":::"},  // exactly the capacity with its NUL
      {L"%d::::%m", 4, L"/"},
      {L"%d:::%m:::%Y", 3, L"/"},  // the one text does not fit
      {L"%d-%b::%Y", 2, L"-"},
      {L"%d.%m", 1, nullptr},
      {L"%d.%m", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.format)) + " in " +
                 std::to_string(c.capacity));
    std::vector<wchar_t> buffer(c.capacity + 1, L'x');
    const int count = platform::posix::DateSeparatorOf(
        c.format, nullptr, buffer.data(), c.capacity);
    if (!c.separator) {
      EXPECT_EQ(count, 0);
    } else {
      EXPECT_EQ(count, static_cast<int>(wcslen(c.separator)) + 1);
      EXPECT_EQ(std::wstring(buffer.data()), c.separator);
    }
    EXPECT_EQ(buffer[c.capacity], L'x');  // nothing written past it
  }
}

}  // namespace
