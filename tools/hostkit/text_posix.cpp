#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <string.h>

#include "tools/hostkit/text.h"

namespace hostkit {

// The error's text as strerror words it, from glibc's strerror_r, which
// returns the text: strerror may word an unknown error in a buffer that
// every thread shares.
std::string ErrorText(int error) {
  char text[256];
  return strerror_r(error, text, sizeof text);
}

// The plugin's text is in the codeset of the environment's locale.
std::string AnsiToUtf8(const std::string& bytes) {
  const locale_t environment = newlocale(LC_CTYPE_MASK, "", nullptr);
  const std::string codeset =
      environment ? nl_langinfo_l(CODESET, environment) : "ANSI_X3.4-1968";
  if (environment) freelocale(environment);
  iconv_t converter = iconv_open("UTF-8", codeset.c_str());
  // iconv_open's failure is (iconv_t)-1.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (converter == reinterpret_cast<iconv_t>(-1)) return bytes;
  std::string in = bytes;
  std::string out(bytes.size() * 4 + 4, '\0');
  char* from = in.data();
  char* to = out.data();
  size_t left = in.size(), room = out.size();
  const size_t done = iconv(converter, &from, &left, &to, &room);
  iconv_close(converter);
  if (done == static_cast<size_t>(-1)) return Quoted(bytes);
  out.resize(out.size() - room);
  return out;
}

}  // namespace hostkit
