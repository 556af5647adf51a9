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

// A stateful decoder (CP1255's, which holds a letter back in case a
// point that combines with it follows) writes a character only once it
// knows the next, or when flushed: before a byte that is no character, and
// at the end of the text.
std::wstring Decoded(const std::string& text, const char* codeset) {
  std::wstring out;
  iconv_t decoder = iconv_open("WCHAR_T", codeset);
  if (decoder == NoConverter()) {
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      out += byte < 0x80 ? static_cast<wchar_t>(byte) : L'?';
    }
    return out;
  }
  char* from = const_cast<char*>(text.data());
  size_t fromLeft = text.size();
  for (;;) {
    wchar_t characters[32];
    char* to = reinterpret_cast<char*>(characters);
    size_t toLeft = sizeof characters;
    const bool flush = fromLeft == 0;
    const size_t done = flush ? iconv(decoder, nullptr, nullptr, &to, &toLeft)
                              : iconv(decoder, &from, &fromLeft, &to, &toLeft);
    const int error = done == static_cast<size_t>(-1) ? errno : 0;
    out.append(characters, (sizeof characters - toLeft) / sizeof(wchar_t));
    if (error == E2BIG) continue;
    if (flush) break;
    if (error != 0) {
      to = reinterpret_cast<char*>(characters);
      toLeft = sizeof characters;
      iconv(decoder, nullptr, nullptr, &to, &toLeft);  // what it held back
      out.append(characters, (sizeof characters - toLeft) / sizeof(wchar_t));
      out += L'?';
      ++from, --fromLeft;
    }
  }
  iconv_close(decoder);
  return out;
}

}  // namespace hostkit::posix
