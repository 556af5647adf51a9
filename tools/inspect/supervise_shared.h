// What the supervisor on each platform shares: the child's run of the
// inspection, recorded where the parent reads it, and the parent's reading
// of how the child ended.
#pragma once

#include <string>
#include <vector>

#include "tools/hostkit/watch.h"
#include "tools/inspect/supervise.h"

namespace supervise {

// A signal or exception code and its name.
struct CodeName {
  unsigned long code;
  const char* name;
};

// The name of `code` in the table, or null when it has none.
template <size_t kCount>
const char* NameOf(const CodeName (&names)[kCount], unsigned long code) {
  for (const CodeName& known : names) {
    if (known.code == code) return known.name;
  }
  return nullptr;
}

// The child's side, once its platform has made it ready: the inspection
// run with every step recorded in `watch`, and its exit status recorded
// there last, with the output flushed before.
int RunWatched(hostkit::Watch* watch, Inspection inspection,
               const std::vector<std::string>& arguments);

// A child that could not be started or waited for, and why.
inline Outcome Unstarted(const std::string& fault) {
  return {1, fault, "starting", {}};
}

// Whether a child that exited with `code` ended by itself: its watch, sound,
// says it finished with that status.
bool FinishedWith(const hostkit::Watch& watch, unsigned long code);

// How the child ended, as the parent saw it: stopped after `seconds`
// (`hung`); crashed with the signal or exception named `crash` (when not
// empty); or exited with `code`, which is the inspection's own status when
// it FinishedWith it.
Outcome Ended(const hostkit::Watch& watch, unsigned seconds, bool hung,
              const std::string& crash, unsigned long code);

}  // namespace supervise
