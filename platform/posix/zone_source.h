// The zone the C library uses for a TZ value, read as it reads it: TZ unset
// is /etc/localtime; a value (a leading ':' dropped; the empty one standing
// for "Universal") is a file, absolute or under TZDIR or the zone folder,
// and when no such file opens, a rule; where neither gives a zone, UTC.
// Nothing is opened that the C library would not open for the same value.
#ifndef LOCALEINFO_PLATFORM_POSIX_ZONE_SOURCE_H_
#define LOCALEINFO_PLATFORM_POSIX_ZONE_SOURCE_H_

#include <stdint.h>

#include "platform/posix/tzif.h"

namespace platform::posix {

// What the C library compares before it rereads a zone file.
struct FileIdentity {
  bool present;  // a file was read
  uint64_t device, inode;
  int64_t mtimeSeconds, mtimeNanoseconds;
};

// Loads into *zone the zone for `tz` (nullptr: TZ unset) with `tzdir` the
// value of TZDIR (nullptr or empty: the default folder). False when the
// answer cannot be given from what is read (a file the reader refuses, a
// rule it does not model, a name too long): the C library must be asked.
bool LoadZone(const char* tz, const char* tzdir, tzif::Zone* zone,
              FileIdentity* file);

}  // namespace platform::posix

#endif  // LOCALEINFO_PLATFORM_POSIX_ZONE_SOURCE_H_
