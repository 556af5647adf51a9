// The zone for a TZ value (see zone_source.h).
#include "platform/posix/zone_source.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {
namespace {

constexpr char kDefaultFile[] = "/etc/localtime";
constexpr char kDefaultFolder[] = "/usr/share/zoneinfo";

enum class Opened { kRead, kNone, kUnreadable };

// Reads a whole file of at most kMostBytes into `bytes`. kNone when it does
// not open (the C library then takes the value as a rule).
Opened ReadFile(const char* path, unsigned char* bytes, size_t* size,
                FileIdentity* file) {
  int fd;
  do {
    fd = open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Opened::kNone;
  struct stat info;
  Opened result = Opened::kUnreadable;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    size_t got = 0;
    for (;;) {
      // One byte beyond the most, to see a file too large.
      const ssize_t n = read(fd, bytes + got, tzif::kMostBytes + 1 - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) result = Opened::kRead;
        break;
      }
      got += static_cast<size_t>(n);
      if (got > tzif::kMostBytes) break;
      // The size fstat gave, read: no call more to see the end.
      if (got == static_cast<size_t>(info.st_size)) {
        result = Opened::kRead;
        break;
      }
    }
    *size = got;
    file->present = true;
    file->device = static_cast<uint64_t>(info.st_dev);
    file->inode = static_cast<uint64_t>(info.st_ino);
    file->mtimeSeconds = static_cast<int64_t>(info.st_mtim.tv_sec);
    file->mtimeNanoseconds = static_cast<int64_t>(info.st_mtim.tv_nsec);
  }
  close(fd);
  return result;
}

void Utc(tzif::Zone* zone) { tzif::ZoneOfRule(tzif::Rule{}, zone); }

}  // namespace

bool SecureProcess() { return getauxval(AT_SECURE) != 0; }

TzValue Interpret(const char* tz) {
  if (!tz) return {TzValue::kDefault, nullptr};
  if (*tz == '\0') return {TzValue::kNamed, "Universal"};
  if (*tz == ':') ++tz;
  if (*tz == '\0') return {TzValue::kNone, nullptr};
  return {TzValue::kNamed, tz};
}

bool ZonePath(const char* tz, const char* tzdir, bool secure, char* path,
              size_t size) {
  const TzValue value = Interpret(tz);
  if (value.kind == TzValue::kNone) return false;
  const char* name = value.name;
  // A privileged process reads no file that its environment names outside
  // the zone folder.
  if (secure && name &&
      ((*name == '/' && strcmp(name, kDefaultFile) != 0 &&
        strncmp(name, kDefaultFolder, sizeof kDefaultFolder - 1) != 0) ||
       strstr(name, "../") != nullptr)) {
    return false;
  }
  size_t used = 0;
  const auto append = [&](const char* part) {
    const size_t length = strlen(part);
    if (used + length >= size) return false;
    memcpy(path + used, part, length + 1);  // with its NUL
    used += length;
    return true;
  };
  // The file's path: the value itself when absolute, else under the folder.
  if (!name) return append(kDefaultFile);
  if (*name == '/') return append(name);
  return append(tzdir && *tzdir ? tzdir : kDefaultFolder) && append("/") &&
         append(name);
}

bool LoadZone(const char* tz, const char* tzdir, tzif::Zone* zone,
              FileIdentity* file, ReadBuffer* buffer) {
  *file = FileIdentity{};
  const TzValue value = Interpret(tz);
  if (value.kind == TzValue::kNone) {
    Utc(zone);
    return true;
  }
  char path[kMostPath];
  if (!ZonePath(tz, tzdir, tz && SecureProcess(), path, sizeof path)) {
    return false;
  }
  unsigned char* bytes = buffer->bytes;
  size_t size = 0;
  switch (ReadFile(path, bytes, &size, file)) {
    case Opened::kRead:
      return tzif::ReadTzif(bytes, size, zone) == tzif::ReadResult::kRead;
    case Opened::kUnreadable:
      return false;
    case Opened::kNone:
      break;
  }
  // No file: the default one's absence is UTC, anything else a rule.
  if (value.kind == TzValue::kDefault) {
    Utc(zone);
    return true;
  }
  tzif::Rule rule;
  switch (tzif::ParseRule(value.name, strlen(value.name), &rule)) {
    case tzif::ParseResult::kRule:
      tzif::ZoneOfRule(rule, zone);
      return true;
    case tzif::ParseResult::kUtc:
      Utc(zone);
      return true;
    case tzif::ParseResult::kRefused:
      break;
  }
  return false;
}

}  // namespace platform::posix
