// ComputerName's host name: the machine's, as Win32's call returns it; and
// at the edge of HOST_NAME_MAX, whichever way the C library treats a name
// longer than the buffer it is given: gethostname is wrapped at link time
// (-Wl,--wrap), so a name of any length can be played without renaming the
// machine.
#include <errno.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// How a name longer than the buffer comes back.
enum class TooLong {
  kFails,      // glibc: the bytes that fit, no NUL, and ENAMETOOLONG
  kTruncated,  // also allowed by POSIX: the bytes that fit, no NUL, success
};

bool gMachines = false;  // the machine's own name, not a played one
std::string gName;
TooLong gTooLong = TooLong::kFails;
std::vector<size_t> gLengths;  // the buffer length of every call

}  // namespace

extern "C" int __real_gethostname(char* name, size_t length);
extern "C" int __wrap_gethostname(char* name, size_t length) {
  if (gMachines) return __real_gethostname(name, length);
  gLengths.push_back(length);
  if (gName.size() + 1 <= length) {
    memcpy(name, gName.c_str(), gName.size() + 1);
    return 0;
  }
  memcpy(name, gName.data(), length);
  if (gTooLong == TooLong::kTruncated) return 0;
  errno = ENAMETOOLONG;
  return -1;
}

namespace {

// The machine's name, as the C library gives it.
class MachinesName {
 public:
  MachinesName() { gMachines = true; }
  ~MachinesName() { gMachines = false; }
};

TEST(PosixNames, ComputerNameFollowsTheWin32Contract) {
  const MachinesName machines;
  char expected[256] = {};
  ASSERT_EQ(__real_gethostname(expected, sizeof expected - 1), 0);
  const platform::DWORD length = static_cast<platform::DWORD>(strlen(expected));
  char buffer[300];
  platform::DWORD size = sizeof buffer;
  ASSERT_TRUE(platform::GetComputerNameA(buffer, &size));
  EXPECT_EQ(size, length);  // without the terminator
  EXPECT_STREQ(buffer, expected);
  size = length + 1;  // exactly enough
  ASSERT_TRUE(platform::GetComputerNameA(buffer, &size));
  EXPECT_EQ(size, length);
  size = length;  // no room for the terminator
  EXPECT_FALSE(platform::GetComputerNameA(buffer, &size));
  EXPECT_EQ(size, length + 1);
}

TEST(PosixHostName, NamesUpToHostNameMaxAndNoLonger) {
  static_assert(HOST_NAME_MAX == 64, "Linux's bound, without the NUL");
  struct Case {
    size_t length;
    bool valid;
  };
  const Case cases[] = {{1, true}, {63, true}, {64, true}, {65, false}};
  for (const TooLong tooLong : {TooLong::kFails, TooLong::kTruncated}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.length) + " characters, " +
                   (tooLong == TooLong::kFails ? "failing" : "truncated"));
      gName.clear();
      for (size_t i = 0; i < c.length; ++i) gName += "abcdefghij"[i % 10];
      gTooLong = tooLong;
      gLengths.clear();
      char buffer[300];
      memset(buffer, 'x', sizeof buffer);
      platform::DWORD size = sizeof buffer;
      const bool got = platform::GetComputerNameA(buffer, &size) != 0;
      EXPECT_EQ(got, c.valid);
      if (c.valid) {
        EXPECT_EQ(size, c.length);  // without the terminator
        EXPECT_EQ(std::string(buffer), gName);
      }
      // One call, with room for the longest valid name and its NUL.
      ASSERT_EQ(gLengths.size(), 1u);
      EXPECT_GE(gLengths[0], static_cast<size_t>(HOST_NAME_MAX) + 1);
    }
  }
}

// A valid name still has to fit the caller's buffer, as Win32 has it.
TEST(PosixHostName, LongestNameNeedsRoomForItsTerminator) {
  gName = std::string(HOST_NAME_MAX, 'n');
  gTooLong = TooLong::kFails;
  char buffer[HOST_NAME_MAX + 1];
  platform::DWORD size = HOST_NAME_MAX;
  EXPECT_FALSE(platform::GetComputerNameA(buffer, &size));
  EXPECT_EQ(size, platform::DWORD{HOST_NAME_MAX} + 1);
  size = HOST_NAME_MAX + 1;
  ASSERT_TRUE(platform::GetComputerNameA(buffer, &size));
  EXPECT_EQ(size, platform::DWORD{HOST_NAME_MAX});
  EXPECT_EQ(std::string(buffer), gName);
}

}  // namespace
