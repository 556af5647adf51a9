// The zone file the POSIX layer opens for a TZ value, as the C library
// opens it: its path, and the buffer it fits; none in a privileged process
// for a value naming a file outside the zone folder.
#include <gtest/gtest.h>
#include <string.h>

#include "platform/posix/zone_source.h"

namespace {

// The zone file's path for a TZ value, and in a privileged process
// (set-user-ID) none for a value that names a file outside the zone folder,
// as the C library opens none: the environment of a privileged program
// must not make it read any file it likes.
TEST(PosixZone, APrivilegedProcessOpensOnlyZoneFiles) {
  const struct {
    const char* tz;
    const char* path;  // nullptr: no file in a privileged process
  } cases[] = {
      {nullptr, "/etc/localtime"},
      {"", "/usr/share/zoneinfo/Universal"},
      {"Europe/Berlin", "/usr/share/zoneinfo/Europe/Berlin"},
      {":Europe/Berlin", "/usr/share/zoneinfo/Europe/Berlin"},
      {"/etc/localtime", "/etc/localtime"},
      {"/usr/share/zoneinfo/Asia/Tokyo", "/usr/share/zoneinfo/Asia/Tokyo"},
      {"/etc/shadow", nullptr},
      {":/etc/shadow", nullptr},
      {"/etc/localtime2", nullptr},
      {"Europe/../../../../etc/shadow", nullptr},
      {"/usr/share/zoneinfo/../../../etc/shadow", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tz ? c.tz : "TZ unset");
    char path[platform::posix::kMostPath];
    ASSERT_TRUE(
        platform::posix::ZonePath(c.tz, nullptr, false, path, sizeof path));
    if (c.path) {
      EXPECT_STREQ(path, c.path);
    }
    EXPECT_EQ(platform::posix::ZonePath(c.tz, nullptr, true, path, sizeof path),
              c.path != nullptr);
  }
  EXPECT_FALSE(platform::posix::SecureProcess());
}

// The path of the file for a TZ value, and a buffer it just fits with its
// NUL; a byte less is too small.
TEST(ZoneSource, ZonePathsFitTheirBuffers) {
  const struct {
    const char* tz;
    const char* tzdir;
    const char* path;
  } cases[] = {
      {nullptr, nullptr, "/etc/localtime"},
      {"", nullptr, "/usr/share/zoneinfo/Universal"},
      {":Europe/Berlin", nullptr, "/usr/share/zoneinfo/Europe/Berlin"},
      {"Europe/Berlin", "/opt/zones", "/opt/zones/Europe/Berlin"},
      {"/usr/share/zoneinfo/Asia/Tokyo", "/opt/zones",
       "/usr/share/zoneinfo/Asia/Tokyo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    char path[64];
    const size_t fits = strlen(c.path) + 1;
    ASSERT_TRUE(platform::posix::ZonePath(c.tz, c.tzdir, false, path, fits));
    EXPECT_STREQ(path, c.path);
    EXPECT_FALSE(
        platform::posix::ZonePath(c.tz, c.tzdir, false, path, fits - 1));
  }
}

}  // namespace
