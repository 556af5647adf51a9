// Fresh host slots for a test that enters the plugin: the state of a
// freshly loaded plugin. Header only and free of the fake platform, so a
// test over the real platform (or the fuzzer) uses it as well.
#pragma once

#include "host/slots.h"

namespace testing_support {

// Clears the host binding's slots when made and again when done with.
class FreshSlots {
 public:
  FreshSlots() { host::gSlots = {}; }
  ~FreshSlots() { host::gSlots = {}; }
  FreshSlots(const FreshSlots&) = delete;
  FreshSlots& operator=(const FreshSlots&) = delete;
};

}  // namespace testing_support
