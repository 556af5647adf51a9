// The decision of the POSIX layer's time zone: GetTimeZoneInformation's
// answer at an instant, given the runs of one offset and flag around it,
// and the span over which that answer holds. Pure functions of a timeline
// and an instant in 64-bit seconds: no globals, no environment, no call
// into the C library. The rule is stated in zone.cpp's opening comment;
// where the runs come from, and how answers are kept, is zone.cpp's.
#pragma once

#include <stdint.h>

#include <limits>

#include "platform/platform.h"

namespace platform::posix::zone {

// Instants are 64-bit seconds whatever time_t is: a zone read answers past
// the January 2038 where a 32-bit time_t (armhf) ends.
using Instant = int64_t;
constexpr Instant kDay = Instant{24} * 60 * 60;
// "Within a year": the window on either side of the instant.
constexpr Instant kYear = 365 * kDay;
// How far beyond the window the offsets are looked at, and so how far from
// the instant it was made for an answer can be kept.
constexpr Instant kMargin = 31 * kDay;
constexpr Instant kLatest = std::numeric_limits<Instant>::max();
constexpr Instant kEarliest = std::numeric_limits<Instant>::min();
// How far either side of an instant its timeline must reach: a year either
// side of each run within a year of it, and the margin.
constexpr Instant kReach = 2 * kYear + kMargin;

// instant + span, held within the range.
Instant Plus(Instant instant, Instant span);

// The offset and flag at an instant. The offset is 64 bits whatever a
// long is: a difference of two offsets, or an offset less an hour, cannot
// overflow.
struct Local {
  int64_t offset;  // seconds east of UTC, tm_gmtoff
  bool isdst;      // the zone database's daylight flag
};
inline bool operator==(const Local& a, const Local& b) {
  return a.offset == b.offset && a.isdst == b.isdst;
}
inline bool operator!=(const Local& a, const Local& b) { return !(a == b); }

// The runs of one offset and flag seen over a window: each from its start
// to the next one's, in ascending order. The first one's start is the
// first instant looked at, and not a change.
constexpr int kMostRuns = 128;
struct Run {
  Local local;
  Instant start;
};
struct Timeline {
  Run runs[kMostRuns];
  int count;      // 1..kMostRuns
  bool complete;  // false: more changes than kMostRuns, the rest unseen
  Instant end;    // the last instant it can show
};

// The answer at an instant: the state and biases, and the offset and flag
// at the instant they were made for.
struct Answer {
  DWORD state;
  LONG bias, daylightBias;
  Local local;
};

// [from, until): the instants over which an answer holds.
struct Span {
  Instant from, until;
};

// An answer, and the span around its instant over which the same timeline
// gives the same answer; empty when it rests on a stretch only the instant
// shows (`now` unlike the run the timeline has there) or on a timeline that
// could not be held whole, and is not to be kept.
struct Decision {
  Answer answer;
  Span kept;
};

// The answer at `instant`, where the zone is `now`, from a timeline that
// covers the instant (runs[0].start <= instant, starts ascending), with
// offsets within 32 bits, as a zone file's types and tm_gmtoff have them.
Decision Decide(const Timeline& line, Instant instant, const Local& now);

}  // namespace platform::posix::zone
