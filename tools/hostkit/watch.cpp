/*
 * Keeps the record of the inspection's progress in a Watch that the caller supplies. WatchWith
 * must name it before Running, Returned or Finished have any effect; each of these writes through
 * Record, and Sound later tells whether the seal still matches.
 */
#include "tools/hostkit/watch.h"

#include <string.h>

namespace hostkit {
namespace {
Watch* gWatch = nullptr;

// Needs gWatch to be set, which the callers check. The seal goes last, so a record caught halfway
// through a change does not normally pass Sound.
void Record(Step step, int32_t status) {
  gWatch->status = status;
  gWatch->step = step;
  gWatch->seal = Seal(step, status);
}
}  // namespace

uint32_t Seal(Step step, int32_t status) {
  // Any word a stray write is unlikely to leave behind with these two.
  return (0x5EA1ED00u + static_cast<uint32_t>(step)) * 0x9E3779B1u ^
         static_cast<uint32_t>(status);
}

bool Sound(const Watch& watch) {
  // Read once, so that the range check and the seal judge the same value.
  const Step step = watch.step;
  return step >= Step::kStarting && step <= Step::kFinished &&
         watch.seal == Seal(step, watch.status) &&
         memchr(watch.call, 0, sizeof watch.call) != nullptr;
}

const char* StepName(Step step) {
  // In the order of Step: kCalling is 4 and gives "calling". A negative step turns into a huge
  // index and gives "unknown".
  static const char* const kNames[] = {
      "starting", "looking", "version",   "loading",  "calling",
      "answered", "writing", "unloading", "finished",
  };
  const auto index = static_cast<size_t>(step);
  return index < sizeof kNames / sizeof kNames[0] ? kNames[index] : "unknown";
}

void Start(Watch* watch) {
  memset(watch, 0, sizeof *watch);
  watch->step = Step::kStarting;
  watch->seal = Seal(Step::kStarting, 0);
}

void WatchWith(Watch* watch) { gWatch = watch; }

Watch* Watched() { return gWatch; }

Step Current() { return gWatch ? gWatch->step : Step::kStarting; }

void Running(Step step, const std::string& call) {
  if (!gWatch) return;
  // The call first, then the step that names it.
  const size_t length =
      call.size() < sizeof gWatch->call ? call.size() : sizeof gWatch->call - 1;
  memcpy(gWatch->call, call.data(), length);
  gWatch->call[length] = '\0';
  Record(step, 0);
}

void Returned() {
  if (gWatch) Record(Step::kAnswered, 0);
}

void Finished(int32_t status) {
  if (gWatch) Record(Step::kFinished, status);
}

}  // namespace hostkit
