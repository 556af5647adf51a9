// The supervisor's part that is the same on every platform: how an ended
// inspection is told, from the step its watch says was running.
#include <stdio.h>
#include <string.h>

#include "tools/inspect/supervise_shared.h"

namespace supervise {
namespace {

using hostkit::Step;
using hostkit::Watch;

// The call the watch names, read within its record.
std::string CallOf(const Watch& watch) {
  return std::string(watch.call, strnlen(watch.call, sizeof watch.call));
}

// What ended the child, in words, with the step it was running: `how` it
// ended, or (`hung`) that it did not within `seconds`.
std::string Told(const Watch& watch, const std::string& how, bool hung,
                 unsigned seconds) {
  const std::string within = " within " + std::to_string(seconds) + " s";
  if (!hostkit::Sound(watch)) {
    // Only a write of the plugin's reaches the record unasked: its call
    // may well have been running.
    return (hung ? "the inspection did not end" + within
                 : "the inspection " + how) +
           ", and its record of what was running was overwritten, as a "
           "runaway write in the plugin's call would do";
  }
  const Step step = watch.step;
  if (step == Step::kCalling) {
    const std::string call = CallOf(watch);
    return hung ? "the plugin's " + call + " did not return" + within
                : "the plugin " + how + " in " + call;
  }
  if (step == Step::kAnswered) {
    const std::string after =
        " after the plugin's " + CallOf(watch) + " returned";
    return hung ? "the inspection did not end" + within + after
                : "the inspection " + how + after;
  }
  // Every other step: what did not end, or who ended and when.
  static const struct {
    Step step;
    const char* running;  // "... did not end"
    const char* who;
    const char* when;
  } kSteps[] = {
      {Step::kStarting, "starting the inspection",
       "the inspection's own process", "before it looked at the file"},
      {Step::kLooking, "looking at the file", "the inspection",
       "while looking at the file"},
      {Step::kVersion, "reading the file's version", "the inspection",
       "while reading the file's version"},
      {Step::kLoading, "loading the plugin", "the plugin",
       "as the loader loaded it"},
      {Step::kWriting, "writing the report", "the inspection",
       "while writing the report"},
      {Step::kUnloading, "unloading the plugin", "the plugin",
       "as it was unloaded"},
      {Step::kFinished, "the inspection's exit", "an exit handler",
       "after the inspection ended"},
  };
  for (const auto& row : kSteps) {
    if (row.step != step) continue;
    return hung ? std::string(row.running) + " did not end" + within
                : std::string(row.who) + " " + how + " " + row.when;
  }
  return "the inspection " + how;  // a step of none of the rows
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
  hostkit::Finished(status);
  return status;
}

bool FinishedWith(const Watch& watch, unsigned long code) {
  return hostkit::Sound(watch) && watch.step == Step::kFinished &&
         code ==
             static_cast<unsigned long>(static_cast<uint32_t>(watch.status));
}

Outcome Ended(const Watch& watch, unsigned seconds, bool hung,
              const std::string& crash, unsigned long code) {
  Outcome outcome = {1, {}, hostkit::StepName(watch.step), {}};
  if (!hostkit::Sound(watch)) {
    outcome.step = "unknown";
  } else if (watch.step == Step::kCalling || watch.step == Step::kAnswered) {
    outcome.call = CallOf(watch);
  }
  if (hung) {
    outcome.fault = Told(watch, {}, true, seconds);
  } else if (!crash.empty()) {
    outcome.fault = Told(watch, "crashed (" + crash + ")", false, 0);
  } else if (FinishedWith(watch, code)) {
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
