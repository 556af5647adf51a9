// What an inspection is doing, kept where the process that supervises it
// can read it after the inspection's process crashed or was stopped: which
// step, and which call of the plugin's, was running.
#pragma once

#include <stdint.h>

#include <string>

namespace hostkit {

enum class Step : int32_t {
  kStarting,
  kLooking,    // at the file, before anything loads it
  kVersion,    // reading the version the file carries
  kLoading,    // the loader loads the plugin (and runs its initializers)
  kCalling,    // one of the plugin's entries, named in Watch::call
  kWriting,    // the report
  kUnloading,  // the plugin, after the report
  kFinished,   // with Watch::status
};

// Shared with the supervising process: written here, read there.
struct Watch {
  volatile Step step;
  volatile int32_t status;      // kFinished: the exit status
  volatile uint32_t exception;  // Windows: the exception that ended it
  char call[124];               // kCalling: "DayName(2)", NUL-terminated
};

// Where Running records from now on; null for nowhere (the tests).
void WatchWith(Watch* watch);

// The step now running; with kCalling, the call.
void Running(Step step, const std::string& call = {});

// The step's record, when one is watched, to finish it (or null).
Watch* Watched();

}  // namespace hostkit
