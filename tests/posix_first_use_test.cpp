// A fresh process whose first locale queries come from 16 threads at once,
// as a host's threads may make them: the layer makes its locale texts once,
// and every thread gets them whole. CTest runs it with LC_ALL=de_DE.UTF-8,
// so the user's locale (0x400) and the system's ("C", 0x800) differ. This
// is the only test in its process, so nothing has made the texts before.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace {

std::string Sunday(platform::LCID locale) {
  char text[64] = {};
  const int count = platform::GetLocaleInfoA(locale, 0x30, text, sizeof text);
  return count > 0 ? std::string(text) : "<failed>";
}

TEST(PosixFirstUse, SixteenThreadsMakeTheFirstQueriesAtOnce) {
  constexpr int kThreads = 16;
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::string> user(kThreads), system(kThreads), other(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      ++ready;
      while (!go) {
      }
      // Half start with each identifier.
      if (i % 2) {
        system[i] = Sunday(0x800);
        user[i] = Sunday(0x400);
      } else {
        user[i] = Sunday(0x400);
        system[i] = Sunday(0x800);
      }
      other[i] = Sunday(0x409);
    });
  }
  while (ready < kThreads) {
  }
  go = true;
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(user[i], "Sonntag");    // the environment's locale
    EXPECT_EQ(system[i], "Sunday");   // "C"
    EXPECT_EQ(other[i], "<failed>");  // no other identifier is served
  }
}

}  // namespace
