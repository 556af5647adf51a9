// Codeset conversion through iconv; see codeset.h.
#include "platform/posix/codeset.h"

#include <errno.h>
#include <string.h>

namespace platform::posix {
namespace {

// iconv_open's failure value, which is how the C library spells it.
iconv_t NoConverter() {
  return reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace

void Decode(const char* text, const char* codeset, wchar_t* out) {
  // iconv's "WCHAR_T" codeset is the platform's own wchar_t layout, so the converter can write
  // straight into out viewed as bytes.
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
  // One wchar_t is held back for the NUL: with a four-byte wchar_t, 255 * 4 = 1020 bytes are
  // offered.
  size_t toLeft = (kWideText - 1) * sizeof(wchar_t);
  // iconv advances both pointers past what it converted even when it fails, so after a failure
  // `from` stands on the offending byte and the next pass resumes after it. A pass without error
  // ends the loop, as does a full output, which leaves the text cut.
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

// utf8_ is declared before iconv_ and so is set first, which the second initializer relies on.
// Only the exact spelling "UTF-8" takes the built-in path; any other name goes to iconv.
Encoder::Encoder(const char* codeset)
    : utf8_(strcmp(codeset, "UTF-8") == 0),
      iconv_(utf8_ ? NoConverter() : iconv_open(codeset, "WCHAR_T")) {}

Encoder::~Encoder() {
  // NoConverter() stands here both for UTF-8, which opens nothing, and for a failed iconv_open;
  // neither may be closed.
  if (iconv_ != NoConverter()) iconv_close(iconv_);
}

size_t Encoder::Put(wchar_t character, char* out) {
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
  // iconv lowers toLeft by what it wrote, so three bytes written leave 5 and give 8 - 5 = 3.
  return 8 - toLeft;
}

size_t Encoder::PutUtf8(uint32_t c, char* out) {
  // Surrogates (0xD800 to 0xDFFF) and values above 0x10FFFF have no UTF-8 form.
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
    // For example 0x20AC gives 0xE2 (top 4 bits), 0x82 (middle 6) and 0xAC (low 6).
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

}  // namespace platform::posix
