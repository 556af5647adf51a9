// The check's own codeset conversion (tools/hostkit/codeset_posix.h) over
// iconv: every character of a text comes out, a stateful decoder's last
// one too, and each byte that is no character is one '?'. The characters
// are those of the codesets' published tables (Python's codecs agree).
#include <gtest/gtest.h>

#include <string>

#include "tools/hostkit/codeset_posix.h"

namespace {

TEST(OracleCodeset, DecodesEveryCharacter) {
  struct Case {
    const char* codeset;
    std::string bytes;
    std::wstring text;
  };
  const Case cases[] = {
      {"ISO-8859-1", "M\xE4rz", L"M\u00E4rz"},
      {"UTF-8", "\xE2\x82\xAC", L"\u20AC"},
      {"UTF-8", "", L""},
      // CP1255 holds a letter back until it sees whether a point that
      // combines with it follows: the last one comes at the end.
      {"CP1255", "\xF9\xE1\xFA", L"\u05E9\u05D1\u05EA"},
      {"CP1255", "\xF9\xE0", L"\u05E9\u05D0"},
      {"CP1255", "x\xFA", L"x\u05EA"},
      // Bytes that are no character: one '?' each, the letter held before
      // them kept.
      {"CP1255", "\xF9\xFF\xFA", L"\u05E9?\u05EA"},
      {"CP1255", "\xFF", L"?"},
      {"UTF-8", "\xE2\x82\xAC\xFFx", L"\u20AC?x"},
      {"UTF-8", "a\xC3", L"a?"},  // cut short at the end
      {"UTF-8", "\xC3\xC3\xA4", L"?\u00E4"},
      // A codeset iconv has no converter for: ASCII, and '?' beyond it.
      {"LOCALEINFO-NO-SUCH-CODESET", "a\xE4", L"a?"},
      {"LOCALEINFO-NO-SUCH-CODESET", "\x7F\x80", L"\x7F?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.codeset) + " " +
                 testing::PrintToString(c.bytes));
    EXPECT_EQ(hostkit::posix::Decoded(c.bytes, c.codeset), c.text);
  }
}

// Each character in the codeset's bytes, whatever their number; one it
// cannot hold, or any beyond ASCII where iconv has no converter, as '?'.
TEST(OracleCodeset, EncodesEveryCharacter) {
  struct Case {
    const char* codeset;
    std::wstring text;
    std::string bytes;
  };
  const Case cases[] = {
      {"ISO-8859-1", L"M\u00E4rz", "M\xE4rz"},
      {"UTF-8", L"\u20AC\U0001F600", "\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"UTF-8", L"", ""},
      {"CP1255", L"\u05E9\u05D1", "\xF9\xE1"},
      {"ISO-8859-1", L"a\u20ACb", "a?b"},
      {"LOCALEINFO-NO-SUCH-CODESET", L"a\x7F\u0080\u00E4", "a\x7F??"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.codeset) + " " + c.bytes);
    EXPECT_EQ(hostkit::posix::Encoded(c.text, c.codeset), c.bytes);
  }
}

// Longer than the pieces the decoder writes at once.
TEST(OracleCodeset, DecodesALongText) {
  std::string bytes;
  std::wstring text;
  for (int i = 0; i < 100; ++i) {
    bytes += "\xF9\xE1\xFA";
    text += L"\u05E9\u05D1\u05EA";
  }
  EXPECT_EQ(hostkit::posix::Decoded(bytes, "CP1255"), text);
}

}  // namespace
