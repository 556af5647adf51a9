// Codeset conversion for the POSIX layer's texts: a category's multibyte
// text into wide characters, and wide characters into the codeset of a
// locale's LC_CTYPE. Both go through iconv, which allocates inside the C
// library, so they run while a locale's table is made, never per query.
#pragma once

#include <iconv.h>
#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#include <type_traits>

namespace platform::posix {

// A wide character's code point: wchar_t is signed on some platforms and
// unsigned on others, and holds a Unicode code point in glibc either way.
constexpr uint32_t CodePoint(wchar_t character) {
  return static_cast<uint32_t>(
      static_cast<std::make_unsigned_t<wchar_t>>(character));
}

constexpr size_t kWideText = 256;  // characters of one text, with its NUL

// Multibyte text of a category's codeset into wide characters, NUL
// included; bytes that do not decode become '?'. Beyond kWideText - 1
// characters the text is cut (no served text comes near that).
void Decode(const char* text, const char* codeset, wchar_t* out);

// Wide characters into the LC_CTYPE codeset. A character that codeset
// cannot hold becomes '?', as a Windows code page's default character.
class Encoder {
 public:
  explicit Encoder(const char* codeset);
  ~Encoder();
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  // The bytes of one character, at most 8; returns their count.
  size_t Put(wchar_t character, char* out);

 private:
  static size_t PutUtf8(uint32_t c, char* out);

  bool utf8_;
  iconv_t iconv_;
};

}  // namespace platform::posix
