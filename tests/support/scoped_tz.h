// TZ set for a test's life (and the C library told), and put back after.
#pragma once

#include <stdlib.h>
#include <time.h>

#include <string>

class ScopedTz {
 public:
  ScopedTz() {
    const char* old = getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
  }
  ~ScopedTz() {
    if (had_) {
      setenv("TZ", old_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedTz(const ScopedTz&) = delete;
  ScopedTz& operator=(const ScopedTz&) = delete;
  // (A member, not static: what it sets, this object puts back.)
  // NOLINTNEXTLINE(readability-convert-member-functions-to-static)
  void Set(const std::string& value) {
    setenv("TZ", value.c_str(), 1);
    tzset();
  }

 private:
  bool had_;
  std::string old_;
};
