#include "tools/hostkit/zone_probe_posix.h"

#include <limits>
#include <vector>

namespace hostkit::posix {
namespace {

constexpr time_t kHour = time_t{60} * 60;
constexpr time_t kYear = time_t{365} * 24 * kHour;

// One stretch of time over which localtime_r reports the same offset and
// daylight flag, as probed: [start, end).
struct Run {
  long offset;
  bool isdst;
  time_t start, end;
};

time_t Plus(time_t instant, time_t span) {
  constexpr time_t kLatest = std::numeric_limits<time_t>::max();
  constexpr time_t kEarliest = std::numeric_limits<time_t>::min();
  if (span > 0 && instant > kLatest - span) return kLatest;
  if (span < 0 && instant < kEarliest - span) return kEarliest;
  return instant + span;
}

// The zone's runs from two years before `now` to two years after, by
// hourly probes (no zone changes its offset or flag twice in an hour).
std::vector<Run> RunsAround(time_t now) {
  std::vector<Run> runs;
  const time_t last = Plus(now, 2 * kYear);
  for (time_t at = Plus(now, -2 * kYear);; at = Plus(at, kHour)) {
    tm local;
    if (localtime_r(&at, &local)) {
      const bool isdst = local.tm_isdst > 0;
      if (runs.empty() || runs.back().offset != local.tm_gmtoff ||
          runs.back().isdst != isdst) {
        runs.push_back({local.tm_gmtoff, isdst, at, at});
      }
      runs.back().end = Plus(at, 1);
    }
    if (at >= last) break;
  }
  return runs;
}

// A daylight run is negative daylight time when every standard run within
// a year of the instant, at another offset, is higher than it.
bool NegativeDaylight(const std::vector<Run>& runs, const Run& run,
                      time_t instant) {
  bool seen = false;
  for (const Run& other : runs) {
    if (other.isdst || other.offset == run.offset) continue;
    if (other.end <= Plus(instant, -kYear) ||
        other.start > Plus(instant, kYear)) {
      continue;
    }
    if (other.offset < run.offset) return false;
    seen = true;
  }
  return seen;
}

}  // namespace

void ZoneAt(time_t now, HostInteger* delta, bool* daylight) {
  tm local;
  if (!localtime_r(&now, &local)) {
    *delta = 0;
    *daylight = false;
    return;
  }
  *delta = static_cast<HostInteger>(local.tm_gmtoff);
  const std::vector<Run> runs = RunsAround(now);
  const Run* current = nullptr;
  for (const Run& run : runs) {
    if (run.start <= now && now < run.end) current = &run;
  }
  if (!current) {
    *daylight = local.tm_isdst > 0;
    return;
  }
  if (current->isdst) {
    *daylight = !NegativeDaylight(runs, *current, now);
    return;
  }
  // Standard time by the database, and Windows' daylight time when a
  // negative daylight run below it begins within the year (Dublin's summer).
  *daylight = false;
  for (const Run& run : runs) {
    if (run.start > now && run.start <= Plus(now, kYear) && run.isdst &&
        run.offset < current->offset &&
        NegativeDaylight(runs, run, run.start)) {
      *daylight = true;
    }
  }
}

}  // namespace hostkit::posix
