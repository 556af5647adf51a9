// The supervisor's part that is the same on every platform: how an ended
// inspection is told, from the step its watch says was running.
#include <stdio.h>

#include <iterator>

#include "tools/inspect/supervise_shared.h"

namespace supervise {
namespace {

using hostkit::Step;
using hostkit::Watch;

// What ended the child, in words, with the step it was running: `how` it
// ended, or (`hung`) that it did not within `seconds`.
std::string Told(const Watch& watch, const std::string& how, bool hung,
                 unsigned seconds) {
  const std::string within = " within " + std::to_string(seconds) + " s";
  if (watch.step == Step::kCalling) {
    const std::string call = watch.call;
    return hung ? "the plugin's " + call + " did not return" + within
                : "the plugin " + how + " in " + call;
  }
  // Every other step: what did not end, or who ended and when. The last
  // row is also that of the steps before the file is looked at.
  static const struct {
    Step step;
    const char* running;  // "... did not end"
    const char* who;
    const char* when;
  } kSteps[] = {
      {Step::kLoading, "loading the plugin", "the plugin",
       "as the loader loaded it"},
      {Step::kUnloading, "unloading the plugin", "the plugin",
       "as it was unloaded"},
      {Step::kVersion, "reading the file's version", "the inspection",
       "while reading the file's version"},
      {Step::kWriting, "writing the report", "the inspection",
       "while writing the report"},
      {Step::kFinished, "the inspection", "the inspection", "as it ended"},
      {Step::kLooking, "looking at the file", "the inspection",
       "while looking at the file"},
  };
  const auto* row = &kSteps[0];
  while (row->step != watch.step && row + 1 != std::end(kSteps)) ++row;
  return hung ? std::string(row->running) + " did not end" + within
              : std::string(row->who) + " " + how + " " + row->when;
}

}  // namespace

int RunWatched(Watch* watch, Inspection inspection,
               const std::vector<std::string>& arguments) {
  hostkit::WatchWith(watch);
  const int status = inspection(arguments);
  // What is written is flushed before the process ends or is watched for;
  // a stream that cannot be written has no one left to tell.
  (void)fflush(stdout);
  (void)fflush(stderr);
  watch->status = status;
  watch->step = Step::kFinished;
  return status;
}

Outcome Ended(const Watch& watch, unsigned seconds, bool hung,
              const std::string& crash, bool finished, unsigned long code) {
  Outcome outcome = {1, {}};
  if (hung) {
    outcome.fault = Told(watch, {}, true, seconds);
  } else if (!crash.empty()) {
    outcome.fault = Told(watch, "crashed (" + crash + ")", false, 0);
  } else if (finished) {
    outcome.status = static_cast<int>(code);
  } else {
    outcome.fault =
        Told(watch,
             "ended the inspection (exit status " + std::to_string(code) + ")",
             false, 0);
  }
  return outcome;
}

}  // namespace supervise
