// Running an inspection where a fault of the plugin's cannot take the
// inspector with it: in a process of its own, within a time bound. The
// inspection records what it is running (tools/hostkit/watch.h), so that a
// crash, an exit of the plugin's own or a hang is told with the signal or
// exception and the call that was running.
#pragma once

#include <string>
#include <vector>

namespace supervise {

// The inspection itself, given the program's arguments: its exit status.
using Inspection = int (*)(const std::vector<std::string>& arguments);

struct Outcome {
  int status;         // the inspection's exit status, or 1
  std::string fault;  // what ended it, when it did not end by itself
  std::string step;   // the step it was at then (hostkit::StepName)
  std::string call;   // and the plugin's call it was in or after, if any
};

// Runs the inspection in a child process (on POSIX a fork of this one; on
// Windows this program started again with kChildOption) and waits for it
// for `seconds` at most, then stops it. Its output is this program's.
Outcome Supervised(const std::vector<std::string>& arguments, unsigned seconds,
                   Inspection inspection);

#if defined(_WIN32)
// The option a child is started with, followed by the handle of the
// memory it shares with its parent (which holds its arguments).
extern const wchar_t kChildOption[];
// The child's side: the inspection's exit status.
int Child(const wchar_t* handle, Inspection inspection);
#endif

}  // namespace supervise
