/*
 * Converts text between wide characters and a named codeset through iconv, a character at a time,
 * so that one that fails does not stop the rest. Each function opens its own converter and closes
 * it before returning; where iconv has none for the codeset, ASCII passes through and everything
 * else becomes '?'.
 */
#include "tools/hostkit/codeset_posix.h"

#include <errno.h>
#include <iconv.h>
#include <wchar.h>

#include <string>

namespace hostkit::posix {
namespace {

iconv_t NoConverter() {
  return reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace

std::string Encoded(const std::wstring& wide, const char* codeset) {
  iconv_t encoder = iconv_open(codeset, "WCHAR_T");
  std::string out;
  for (wchar_t character : wide) {
    char bytes[16];
    char* from = reinterpret_cast<char*>(&character);
    size_t fromLeft = sizeof character;
    char* to = bytes;
    size_t toLeft = sizeof bytes;
    if (encoder != NoConverter() && iconv(encoder, &from, &fromLeft, &to,
                                          &toLeft) != static_cast<size_t>(-1)) {
      out.append(bytes, sizeof bytes - toLeft);
    } else {
      // A failed call can leave the encoder in a shifted state; the null arguments put it back to
      // its initial one before the next character.
      if (encoder != NoConverter())
        iconv(encoder, nullptr, nullptr, nullptr, nullptr);
      const wint_t code = std::char_traits<wchar_t>::to_int_type(character);
      out += code < 0x80 ? static_cast<char>(code) : '?';
    }
  }
  if (encoder != NoConverter()) iconv_close(encoder);
  return out;
}

std::wstring Decoded(const std::string& text, const char* codeset) {
  iconv_t decoder = iconv_open("WCHAR_T", codeset);
  std::wstring out;
  char* from = const_cast<char*>(text.data());
  size_t fromLeft = text.size();
  while (fromLeft > 0) {
    wchar_t character;
    // Room for one character only, so iconv stops with E2BIG when more input follows. That counts
    // as success below: the character is written, and from and fromLeft have moved past it.
    char* to = reinterpret_cast<char*>(&character);
    size_t toLeft = sizeof character;
    const unsigned char byte = static_cast<unsigned char>(*from);
    if (decoder == NoConverter()) {
      out += byte < 0x80 ? static_cast<wchar_t>(byte) : L'?';
      ++from, --fromLeft;
    } else if (iconv(decoder, &from, &fromLeft, &to, &toLeft) ==
                   static_cast<size_t>(-1) &&
               errno != E2BIG) {
      out += L'?';
      ++from, --fromLeft;
    } else {
      out += character;
    }
  }
  if (decoder != NoConverter()) iconv_close(decoder);
  return out;
}

}  // namespace hostkit::posix
