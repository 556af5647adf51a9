// The POSIX layer's codeset unit: texts decoded into wide characters and
// each character encoded again, through iconv and, where iconv cannot open
// the codeset, ASCII alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/posix/codeset.h"

namespace {

// The codeset unit itself: a text of 255 characters is the longest it
// keeps, whichever way it is decoded, and nothing is written beyond
// kWideText characters (a buffer of exactly that many, which ASan guards).
TEST(PosixCodeset, DecodesAtMost255CharactersIntoItsBuffer) {
  using platform::posix::kWideText;
  struct Case {
    const char* codeset;
    const char* unit;  // one character's bytes
    wchar_t character;
  };
  const Case cases[] = {
      {"UTF-8", "a", L'a'},
      {"UTF-8", "\xC3\xA4", L'\u00E4'},
      {"ISO-8859-1", "\xE4", L'\u00E4'},
      {"LOCALEINFO-NO-SUCH-CODESET", "a", L'a'},  // iconv cannot open it
      {"LOCALEINFO-NO-SUCH-CODESET", "\xE4", L'?'},
  };
  for (const Case& c : cases) {
    for (const size_t length : {0u, 1u, 254u, 255u, 256u, 300u}) {
      SCOPED_TRACE(std::string(c.codeset) + " " + std::to_string(length));
      std::string text;
      for (size_t i = 0; i < length; ++i) text += c.unit;
      std::vector<wchar_t> out(kWideText, L'x');
      platform::posix::Decode(text.c_str(), c.codeset, out.data());
      const size_t kept = std::min(length, kWideText - 1);
      EXPECT_EQ(std::wstring(out.data()), std::wstring(kept, c.character));
    }
  }
  // A byte that does not decode takes the last place there is, too.
  std::vector<wchar_t> out(kWideText, L'x');
  platform::posix::Decode((std::string(254, 'a') + "\xFF"
                                                   "b")
                              .c_str(),
                          "UTF-8", out.data());
  EXPECT_EQ(std::wstring(out.data()), std::wstring(254, L'a') + L"?");
}

TEST(PosixCodeset, BytesThatDoNotDecodeAreQuestionMarks) {
  struct Case {
    const char* codeset;
    const char* text;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {"UTF-8",
       "a\xFF"
       "b",
       L"a?b"},
      {"UTF-8", "a\xC3", L"a?"},          // cut short
      {"UTF-8", "\xED\xA0\x80", L"???"},  // a surrogate's bytes
      {"UTF-8", "\xF4\x8F\xBF\xBF", L"\U0010FFFF"},
      {"LOCALEINFO-NO-SUCH-CODESET", "x\x7F\x80y", L"x\x7F?y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.codeset) + " " + c.text);
    wchar_t out[platform::posix::kWideText];
    platform::posix::Decode(c.text, c.codeset, out);
    EXPECT_EQ(std::wstring(out), c.expected);
  }
}

// Each character's bytes: UTF-8's forms at the edges of their lengths and
// of the surrogates and Unicode's range; through iconv, and where iconv
// cannot open the codeset, ASCII alone.
TEST(PosixCodeset, EncodesEachCharacterOrAQuestionMark) {
  struct Case {
    const char* codeset;
    uint32_t code;
    const char* expected;
  };
  const Case cases[] = {
      {"UTF-8", 0x41, "A"},
      {"UTF-8", 0x7F, "\x7F"},
      {"UTF-8", 0x80, "\xC2\x80"},
      {"UTF-8", 0x7FF, "\xDF\xBF"},
      {"UTF-8", 0x800, "\xE0\xA0\x80"},
      {"UTF-8", 0xD7FF, "\xED\x9F\xBF"},
      {"UTF-8", 0xD800, "?"},
      {"UTF-8", 0xDFFF, "?"},
      {"UTF-8", 0xE000, "\xEE\x80\x80"},
      {"UTF-8", 0xFFFF, "\xEF\xBF\xBF"},
      {"UTF-8", 0x10000, "\xF0\x90\x80\x80"},
      {"UTF-8", 0x2A6D6,
       "\xF0\xAA\x9B\x96"},  // every bit of a four-byte form's second byte
      {"UTF-8", 0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {"UTF-8", 0x110000, "?"},
      {"UTF-8", 0xFFFFFFFF, "?"},
      {"ISO-8859-1", 0xE4, "\xE4"},
      {"ISO-8859-1", 0x20AC, "?"},
      {"ISO-8859-1", 0xD800, "?"},
      {"ISO-8859-15", 0x20AC, "\xA4"},
      {"LOCALEINFO-NO-SUCH-CODESET", 0x7F, "\x7F"},
      {"LOCALEINFO-NO-SUCH-CODESET", 0x80, "?"},
      {"LOCALEINFO-NO-SUCH-CODESET", 0x10FFFF, "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.codeset) + " " + std::to_string(c.code));
    platform::posix::Encoder encoder(c.codeset);
    char out[9] = {};
    const size_t count = encoder.Put(static_cast<wchar_t>(c.code), out);
    EXPECT_EQ(std::string(out, count), c.expected);
    // A character it could not hold leaves no state behind.
    EXPECT_EQ(std::string(out, encoder.Put(L'z', out)), "z");
  }
}

}  // namespace
