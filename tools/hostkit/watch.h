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
  kAnswered,   // that entry has returned: the inspection's own code again
  kWriting,    // the report
  kUnloading,  // the plugin, after the report
  kFinished,   // with Watch::status
};

// Shared with the supervising process: written here, read there. `seal`
// is Seal(step, status), written after them, so that a record that a
// runaway write of the plugin's has overwritten is known for one.
struct Watch {
  volatile Step step;
  volatile int32_t status;      // kFinished: the exit status
  volatile uint32_t exception;  // Windows: the exception that ended it
  volatile uint32_t seal;
  char call[124];  // kCalling, kAnswered: "DayName(2)", NUL-terminated
};

// The seal of a record that holds `step` and `status`.
uint32_t Seal(Step step, int32_t status);
// Whether the record is as the inspection last wrote it: sealed, of a
// known step, with its call text ended within it.
bool Sound(const Watch& watch);

// The step's name, as the JSON output shows it ("calling").
const char* StepName(Step step);

// A new record, for a process that has not started: kStarting, sealed.
void Start(Watch* watch);

// Where Running records from now on; null for nowhere (the tests).
void WatchWith(Watch* watch);

// The record Running writes, or null.
Watch* Watched();

// The step the record holds (kStarting where none is kept).
Step Current();

// The step now running; with kCalling, the call.
void Running(Step step, const std::string& call = {});

// The plugin's entry named by Running(kCalling, ...) has returned: called
// the moment it does, before any other code of the inspection's runs, so
// that a fault of that code is not told as the plugin's.
void Returned();

// The inspection is over with `status`, its output flushed.
void Finished(int32_t status);

}  // namespace hostkit
