// UserName's password-database lookup: the effective user's login name,
// as Win32's call returns it; and when the C library needs more room than
// the first buffer, or is interrupted: getpwuid_r is wrapped at link time
// (-Wl,--wrap), so a record of any size can be played without one in the
// machine's database.
#include <errno.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/scoped_environment.h"

namespace {

size_t gNeeded = 0;            // a smaller buffer gets ERANGE
int gInterruptions = 0;        // calls answered EINTR first
std::vector<size_t> gBuffers;  // the buffer size of every call

}  // namespace

extern "C" int __real_getpwuid_r(uid_t, passwd*, char*, size_t, passwd**);
extern "C" int __wrap_getpwuid_r(uid_t uid, passwd* entry, char* buffer,
                                 size_t size, passwd** found) {
  gBuffers.push_back(size);
  *found = nullptr;
  if (gInterruptions > 0) {
    --gInterruptions;
    return EINTR;
  }
  if (size < gNeeded) return ERANGE;
  return __real_getpwuid_r(uid, entry, buffer, size, found);
}

namespace {

std::string UserName() {
  char name[300] = {};
  platform::DWORD size = sizeof name;
  return platform::GetUserNameA(name, &size) ? std::string(name) : "<failed>";
}

TEST(PosixPassword, RecordsOfAnySizeTheSecondBufferHolds) {
  const passwd* entry = getpwuid(geteuid());
  ASSERT_NE(entry, nullptr);
  const std::string expected = entry->pw_name;
  struct Case {
    size_t needed;
    int interruptions;
    std::string name;
    std::vector<size_t> buffers;
  };
  const Case cases[] = {
      {0, 0, expected, {1024}},
      {1025, 0, expected, {1024, 16384}},  // a record over 1 KB
      {16384, 0, expected, {1024, 16384}},
      {16385, 0, "<failed>", {1024, 16384}},
      {0, 2, expected, {1024, 1024, 1024}},  // interrupted twice
      {2048, 1, expected, {1024, 1024, 16384}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.needed) + " bytes, " +
                 std::to_string(c.interruptions) + " interruptions");
    gNeeded = c.needed;
    gInterruptions = c.interruptions;
    gBuffers.clear();
    EXPECT_EQ(UserName(), c.name);
    EXPECT_EQ(gBuffers, c.buffers);
  }
}

TEST(PosixNames, UserNameIsTheEffectiveUsersLoginName) {
  const passwd* entry = getpwuid(geteuid());
  ASSERT_NE(entry, nullptr);
  const std::string expected = entry->pw_name;
  // The database's answer as it is, to the first buffer.
  gNeeded = 0;
  gInterruptions = 0;
  // Not $USER, which anyone can set.
  ScopedEnvironment environment;
  environment.Set("USER", "somebody-else");
  environment.Set("LOGNAME", "somebody-else");
  char buffer[300];
  platform::DWORD size = sizeof buffer;
  ASSERT_TRUE(platform::GetUserNameA(buffer, &size));
  EXPECT_EQ(size, expected.size() + 1);  // with the terminator
  EXPECT_EQ(std::string(buffer), expected);
  size = static_cast<platform::DWORD>(expected.size() + 1);
  ASSERT_TRUE(platform::GetUserNameA(buffer, &size));
  size = static_cast<platform::DWORD>(expected.size());
  EXPECT_FALSE(platform::GetUserNameA(buffer, &size));
  EXPECT_EQ(size, expected.size() + 1);
}

}  // namespace
