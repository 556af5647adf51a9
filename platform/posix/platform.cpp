// The platform services over POSIX and glibc, answering as Windows would:
// the same item numbers, the same result rules (a text that does not fit
// fails, and is never truncated; counts include the terminator).
//
// Locale identifiers: GetUserDefaultLCID answers kLocaleUserDefault, standing
// for the locale the environment selects, and GetSystemDefaultLCID answers
// kLocaleSystemDefault, standing for the POSIX "C" locale,
// what a program gets with no locale in its environment. GetLocaleInfoA
// serves those two identifiers and fails for any other. Both locales are
// read once, at the first locale query, and kept, as a POSIX program keeps
// the locale its environment gave it; the zone is read afresh at each call.
#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <pwd.h>
#include <string.h>
#include <unistd.h>

#include <atomic>

#include "platform/posix/posix_platform.h"

namespace platform {
namespace posix {
namespace {

// The texts of the two locales GetLocaleInfoA serves: made on first use
// (never at load), once, whichever thread comes first, and kept for the
// life of the process. The locales themselves are not kept.
// Once they are made, an acquiring load of gTextsReady is all a query
// pays for that.
pthread_once_t gTextsMade = PTHREAD_ONCE_INIT;
std::atomic<bool> gTextsReady{false};
TextTable gUserTexts;
TextTable gSystemTexts;

void MakeTexts() {
  const locale_t user = NewEnvironmentLocale();
  MakeTextTable(user, &gUserTexts);
  if (user) freelocale(user);
  const locale_t system = newlocale(LC_ALL_MASK, "C", nullptr);
  MakeTextTable(system, &gSystemTexts);
  if (system) freelocale(system);
  gTextsReady.store(true, std::memory_order_release);
}

BOOL CopyName(const char* name, bool countsTerminator, char* buffer,
              DWORD* size) {
  const size_t length = strlen(name);
  if (length + 1 > *size) {
    *size = static_cast<DWORD>(length + 1);  // the room needed, as Win32 does
    return 0;
  }
  memcpy(buffer, name, length + 1);
  *size = static_cast<DWORD>(length + (countsTerminator ? 1 : 0));
  return 1;
}

// The effective user's login name from the password database, looked up
// with room for `Capacity` bytes of record. -1 when that room is too small.
template <size_t Capacity>
int LookUpUserName(char* buffer, DWORD* size) {
  char records[Capacity];
  passwd entry;
  passwd* found = nullptr;
  int error;
  do {
    error = getpwuid_r(geteuid(), &entry, records, sizeof records, &found);
  } while (error == EINTR);
  if (error == ERANGE) return -1;
  if (error != 0 || !found || !found->pw_name) return 0;
  return CopyName(found->pw_name, true, buffer, size);
}

}  // namespace

locale_t NewEnvironmentLocale() {
  static const int kCategoryMasks[] = {
      LC_CTYPE_MASK,     LC_NUMERIC_MASK,     LC_TIME_MASK,
      LC_COLLATE_MASK,   LC_MONETARY_MASK,    LC_MESSAGES_MASK,
      LC_PAPER_MASK,     LC_NAME_MASK,        LC_ADDRESS_MASK,
      LC_TELEPHONE_MASK, LC_MEASUREMENT_MASK, LC_IDENTIFICATION_MASK};
  locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
  if (!locale) return nullptr;
  for (const int mask : kCategoryMasks) {
    // "" takes the category's name from the environment. When that locale
    // is not installed, newlocale fails and leaves `locale` as it was.
    if (const locale_t changed = newlocale(mask, "", locale)) locale = changed;
  }
  return locale;
}

}  // namespace posix

// Flattened: the table lookup and the copy are built into this function
// rather than called from it, which for a text method is most of what its
// call costs.
__attribute__((flatten)) int GetLocaleInfoA(LCID locale, LCTYPE item,
                                            char* data, int capacity) {
  if (locale != kLocaleUserDefault && locale != kLocaleSystemDefault) {
    return 0;
  }
  if (!posix::gTextsReady.load(std::memory_order_acquire)) {
    pthread_once(&posix::gTextsMade, posix::MakeTexts);
  }
  return posix::QueryTextTable(
      locale == kLocaleUserDefault ? posix::gUserTexts : posix::gSystemTexts,
      item, data, capacity);
}

LCID GetUserDefaultLCID() { return kLocaleUserDefault; }

LCID GetSystemDefaultLCID() { return kLocaleSystemDefault; }

DWORD GetTimeZoneInformation(TimeZoneInformation* info) {
  const time_t now = time(nullptr);
  return posix::ZoneAt(now, info, now);
}

BOOL GetComputerNameA(char* buffer, DWORD* size) {
  // Room for the longest host name and a byte more, which stays NUL: a name
  // cut short by gethostname would be longer than any valid one.
  char name[HOST_NAME_MAX + 2] = {};
  if (gethostname(name, sizeof name - 1) != 0) return 0;
  if (strlen(name) > HOST_NAME_MAX) return 0;
  return posix::CopyName(name, false, buffer, size);
}

BOOL GetUserNameA(char* buffer, DWORD* size) {
  const int found = posix::LookUpUserName<1024>(buffer, size);
  if (found >= 0) return found;
  const int retried = posix::LookUpUserName<16384>(buffer, size);
  return retried > 0 ? retried : 0;
}

}  // namespace platform
