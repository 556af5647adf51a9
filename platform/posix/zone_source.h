// The zone the C library uses for a TZ value, read as it reads it: TZ unset
// is /etc/localtime; the empty value stands for "Universal"; a leading ':'
// is dropped, and what is left is a file, absolute or under TZDIR or the
// zone folder, and when no such file opens, a rule; nothing left (TZ=":")
// opens no file and is UTC, as is anything that gives no zone.
// Nothing is opened that the C library would not open for the same value.
// TZ is interpreted here alone (Interpret); the cache and the decision take
// what this gives.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/posix/tzif.h"

namespace platform::posix {

// What the C library compares before it rereads a zone file.
struct FileIdentity {
  bool present;  // a file was read
  uint64_t device, inode;
  int64_t mtimeSeconds, mtimeNanoseconds;
};

// What the C library makes of a TZ value before it opens anything.
struct TzValue {
  enum Kind : uint8_t {
    kDefault,  // TZ unset: /etc/localtime, its absence UTC
    kNamed,    // `name`: a file, else a rule
    kNone,     // nothing named (TZ=":"): no file, UTC
  };
  Kind kind;
  const char* name;  // kNamed: the value as the C library reads it
};
TzValue Interpret(const char* tz);

// The longest path of a zone file looked at.
constexpr size_t kMostPath = 4096;

// Whether the process runs with privileges its user lacks (set-user-ID and
// the like: AT_SECURE), where the C library opens fewer zone files.
bool SecureProcess();

// The path of the file the C library opens for `tz` (nullptr: TZ unset)
// with `tzdir` the value of TZDIR (nullptr or empty: the default folder).
// False when it does not fit in `size` bytes with its NUL, or when the C
// library opens no file for it: in a `secure` process, as glibc, an
// absolute path other than /etc/localtime or one under the zone folder,
// or a name with "../" in it (the value is then read as a rule).
bool ZonePath(const char* tz, const char* tzdir, bool secure, char* path,
              size_t size);

// Room for a whole zone file and the byte beyond that shows it too large;
// the caller's, so that it need not be on the stack.
struct ReadBuffer {
  unsigned char bytes[tzif::kMostBytes + 1];
};

// Loads into *zone the zone for `tz` and `tzdir` (as ZonePath takes them),
// reading the file into *buffer. False when the answer cannot be given from
// what is read (a file the reader refuses, a rule it does not model, a name
// too long, a file a privileged process does not open): the C library must
// be asked.
bool LoadZone(const char* tz, const char* tzdir, tzif::Zone* zone,
              FileIdentity* file, ReadBuffer* buffer);

}  // namespace platform::posix
