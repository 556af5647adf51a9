// Environment variables set for a test's life, and put back after as they
// were before it first set or kept each (the C library told of the zone
// both times, for the tests that ask it too).
#pragma once

#include <stdlib.h>
#include <time.h>

#include <string>
#include <vector>

class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  // NAME put back after, also where the test sets it directly.
  explicit ScopedEnvironment(const char* name) { Keep(name); }
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->present) {
        setenv(it->name.c_str(), it->value.c_str(), 1);
      } else {
        unsetenv(it->name.c_str());
      }
    }
    tzset();
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  // NAME set to VALUE, or unset where VALUE is null.
  void Set(const char* name, const char* value) {
    Keep(name);
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
    tzset();
  }
  void Set(const char* name, const std::string& value) {
    Set(name, value.c_str());
  }

  // NAME's value now is the one put back, unless it was kept before.
  void Keep(const char* name) {
    for (const Saved& saved : saved_) {
      if (saved.name == name) return;
    }
    const char* old = getenv(name);
    saved_.push_back({name, old ? std::string(old) : std::string(), !!old});
  }

 private:
  struct Saved {
    std::string name, value;
    bool present;
  };
  std::vector<Saved> saved_;
};
