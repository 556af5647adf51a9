// A scriptable stand-in for the platform services, for tests: any item can
// answer any bytes with any returned count, any call can fail, the zone can
// be in any state with any biases, and names can have any length. Every
// call is logged. Tests read and change the script only while no method
// runs on another thread.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform::fake {

// One GetLocaleInfoA answer.
struct LocaleAnswer {
  std::string bytes;
  // Unset: behave as the platform does (write bytes and a NUL, return their
  // count; fail if they do not fit). Set: write the bytes raw, cut at the
  // capacity, no terminator added, and return this count whatever it is.
  std::optional<int> returned;
};

// One name answer. Unset `name` fails the call.
struct NameAnswer {
  std::optional<std::string> name;
  // Set: write the name raw, cut at the capacity, succeed and report this
  // size, whatever the name's length.
  std::optional<DWORD> reportedSize;
};

struct Script {
  std::map<LCTYPE, LocaleAnswer> items;
  // The answer for an item not in `items`; unset, such an item is unknown
  // and fails.
  std::optional<LocaleAnswer> anyItem;
  // Off, calls are not logged (and the fake allocates nothing per call).
  bool logCalls = true;
  LCID userLocale = 0x409;
  LCID systemLocale = 0x409;
  DWORD zoneState = kTimeZoneIdStandard;
  LONG bias = 0;
  LONG standardBias = 0;
  LONG daylightBias = -60;
  NameAnswer computerName{std::string("FAKEHOST"), std::nullopt};
  NameAnswer userName{std::string("fakeuser"), std::nullopt};
};

enum class Op {
  kGetLocaleInfo,
  kGetUserDefaultLCID,
  kGetSystemDefaultLCID,
  kGetTimeZoneInformation,
  kGetComputerName,
  kGetUserName,
};

struct Call {
  Op op;
  LCID locale;   // GetLocaleInfoA only
  LCTYPE item;   // GetLocaleInfoA only
  int capacity;  // GetLocaleInfoA and the names (the size passed in)
};

Script& CurrentScript();
std::vector<Call>& Calls();

// Installs a fresh default script and an empty call log for its lifetime.
class ScopedScript {
 public:
  ScopedScript();
  ~ScopedScript();
  ScopedScript(const ScopedScript&) = delete;
  ScopedScript& operator=(const ScopedScript&) = delete;
  Script& operator*() { return CurrentScript(); }
  Script* operator->() { return &CurrentScript(); }
};

}  // namespace platform::fake
