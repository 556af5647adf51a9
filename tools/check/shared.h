// What localeinfo-check's two processes share: the memory the checking
// process writes its step into, which the supervising one reads after it
// ended, crashed or was stopped. Freestanding, as the whole program is.
#pragma once

#include <stdint.h>

namespace check {

// The steps of a check, in order.
enum class Step : int32_t {
  kStarting,
  kLooking,   // at the file, before anything loads it
  kLoading,   // the loader loads the plugin (and runs its initializers)
  kCalling,   // one of the plugin's entries, named in Record::call
  kWriting,   // the closing line
  kFinished,  // with Record::status
};

// The word at each end of the record while nothing but the checking
// process's own stores wrote it.
constexpr uint32_t kWhole = 0x4C49434Bu;

// The record, on a page of its own between two pages nothing may touch
// (the checking process takes all access to them), so that a plugin's
// runaway write ends in a fault before it reaches it; the words at its ends
// tell a write that landed on the page all the same.
struct Record {
  uint32_t front;  // kWhole
  volatile Step step;
  volatile int32_t status;      // kFinished: the exit status
  volatile uint32_t exception;  // the exception that ended it, if one did
  char call[96];                // kCalling: "DayName(2)", NUL-terminated
  wchar_t path[1024];           // the plugin's full path, NUL-terminated
  uint32_t back;                // kWhole
};

constexpr uint32_t kPage = 4096;
static_assert(sizeof(Record) <= kPage, "the record fits its page");
// The shared memory: a guard page, the record's page, a guard page.
constexpr uint32_t kSharedSize = 3 * kPage;

// The option the checking process is started with, followed by the
// handle of the shared memory in decimal.
constexpr wchar_t kChildOption[] = L"--check-in-this-process";

// The checking process's side: the check of the plugin at record->path,
// every step written to the record; its exit status.
int CheckHere(Record* record);

// The step now running; with kCalling, the call (cut to fit).
void Running(Step step, const char* call = nullptr);

}  // namespace check
