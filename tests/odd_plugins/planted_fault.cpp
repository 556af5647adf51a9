// A fault planted in the POSIX layer of an otherwise real plugin, for the
// inspector's check to find: linked with --wrap, the layer's own call into
// the C library reaches these instead, which answer one thing wrongly. The
// inspector asks the C library itself, so the plugin must fail --check.
// Built once per kind, each with PLANTED_<KIND> defined:
//   TEXT      Monday's name is Tuesday's
//   ZONE      TZ reads as a zone an hour and a half east, so that
//             Copenhagen's winter is half an hour east
//   NAME      the computer has another name
//   CURRENCY  strfmon places no symbol, so the placement is never seen
#include <langinfo.h>
#include <locale.h>
#include <monetary.h>
#include <stdarg.h>
#include <string.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

extern "C" {

#if defined(PLANTED_TEXT)
char* __real_nl_langinfo_l(nl_item item, locale_t locale);
__attribute__((visibility("hidden"))) char* __wrap_nl_langinfo_l(
    nl_item item, locale_t locale) {
  // In its wide form and in bytes: the layer reads one or the other.
  if (item == _NL_WDAY_2) item = _NL_WDAY_3;
  if (item == DAY_2) item = DAY_3;
  return __real_nl_langinfo_l(item, locale);
}
#elif defined(PLANTED_ZONE)
char* __real_getenv(const char* name);
__attribute__((visibility("hidden"))) char* __wrap_getenv(const char* name) {
  // The layer reads the zone itself, from the value of TZ.
  if (strcmp(name, "TZ") == 0) {
    static char planted[] = "<+0130>-1:30";
    return planted;
  }
  return __real_getenv(name);
}
#elif defined(PLANTED_NAME)
__attribute__((visibility("hidden"))) int __wrap_gethostname(char* name,
                                                             size_t size) {
  const char planted[] = "planted-host";
  if (size < sizeof planted) return -1;
  memcpy(name, planted, sizeof planted);
  return 0;
}
#elif defined(PLANTED_CURRENCY)
ssize_t __real_strfmon_l(char* out, size_t size, locale_t locale,
                         const char* format, ...);
__attribute__((visibility("hidden"))) ssize_t __wrap_strfmon_l(
    char* out, size_t size, locale_t locale, const char*, ...) {
  return __real_strfmon_l(out, size, locale, "%!n", 1234.5);
}
#endif

}  // extern "C"
