// The time zone of the POSIX layer: GetTimeZoneInformation's answer made
// from the C library's localtime_r, which knows the offset in force at any
// instant but not what Windows calls standard and daylight time.
//
// The offset now is exact. Daylight time is an offset that the zone
// alternates with a lower one: it came from a lower offset within the last
// year and goes to a lower one within the next, or it goes down to a lower
// offset and comes back to itself within the next year. A one-off change of
// the zone's base offset is never daylight time, and the zone database's
// own flag does not count (it calls Dublin's winter negative daylight time,
// where Windows, like this, has standard time with Bias 0).
//
// Finding the offsets around an instant takes a few hundred localtime_r
// calls, so the answer is kept with the stretch of time over which it
// cannot change and the zone it was made for. A call within that stretch,
// for the same zone, answers from it; anything else makes it anew.
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <atomic>
#include <limits>
#include <type_traits>

#include "platform/posix/posix_platform.h"

namespace platform::posix {
namespace {

constexpr time_t kDay = time_t{24} * 60 * 60;
// "Within about a year": the window on either side of the instant.
constexpr time_t kYear = 365 * kDay;
// How far beyond the window the offsets are looked at, and so how long an
// answer can be kept at most.
constexpr time_t kMargin = 31 * kDay;
// The probe step. No zone keeps an offset for less than four weeks between
// 2014 and 2038 (Fiji's shortest, Morocco's Ramadan), so a weekly probe
// sees every offset; each change it sees is then found to the second.
constexpr time_t kStep = 7 * kDay;

// instant + span, held within time_t's range: where time_t is 32 bits
// (armhf) the range ends in January 2038, and the offsets beyond it are
// not there to be seen.
time_t Plus(time_t instant, time_t span) {
  constexpr time_t kLatest = std::numeric_limits<time_t>::max();
  constexpr time_t kEarliest = std::numeric_limits<time_t>::min();
  if (span > 0 && instant > kLatest - span) return kLatest;
  if (span < 0 && instant < kEarliest - span) return kEarliest;
  return instant + span;
}

bool OffsetAt(time_t instant, long* offset) {
  tm local;
  if (!localtime_r(&instant, &local)) return false;
  *offset = local.tm_gmtoff;
  return true;
}

// One stretch of a single offset: [start, end), where each end is known
// only when it lies within the range looked at.
struct Run {
  long offset = 0;
  time_t start = 0, end = 0;
  bool startKnown = false, endKnown = false;
};

// The first instant after `from` (whose offset is `offset`) at which the
// offset differs, given that it differs at `to`.
time_t ChangeBetween(time_t from, time_t to, long offset) {
  while (to - from > 1) {
    const time_t middle = from + (to - from) / 2;
    long at;
    if (OffsetAt(middle, &at) && at == offset) {
      from = middle;
    } else {
      to = middle;
    }
  }
  return to;
}

// The last change of offset before `from` (whose offset is `offset`), by
// probes no earlier than `limit`: the instant the offset became `offset`,
// and the offset before it. False when none is seen.
bool ChangeBefore(time_t from, long offset, time_t limit, time_t* change,
                  long* before) {
  for (time_t at = from; at >= limit + kStep; at -= kStep) {
    if (!OffsetAt(at - kStep, before)) return false;
    if (*before != offset) {
      *change = ChangeBetween(at - kStep, at, *before);
      return true;
    }
  }
  return false;
}

// The first change of offset after `from` (whose offset is `offset`), by
// probes no later than `limit`: its instant and the offset from then on.
// False when none is seen.
bool ChangeAfter(time_t from, long offset, time_t limit, time_t* change,
                 long* after) {
  for (time_t at = from; at <= limit - kStep; at += kStep) {
    long probed;
    if (!OffsetAt(at + kStep, &probed)) return false;
    if (probed != offset) {
      *change = ChangeBetween(at, at + kStep, offset);
      return OffsetAt(*change, after);
    }
  }
  return false;
}

// The run of offsets containing an instant and the run after it, with the
// offset before the first (known when its start is) and the one after the
// second (known when its end is).
struct Neighbourhood {
  Run current, next;  // next is there when current's end is known
  long before = 0, afterNext = 0;
};

// What [instant - kYear - kMargin, instant + kYear + kMargin] shows of the
// offsets around `instant`; forwards a step further, so that no change is
// missed up to the end of the margin. False when localtime_r fails.
bool Explore(time_t instant, Neighbourhood* n) {
  Run& now = n->current;
  if (!OffsetAt(instant, &now.offset)) return false;
  const time_t back = Plus(instant, -(kYear + kMargin));
  const time_t ahead = Plus(instant, kYear + kMargin + kStep);
  now.startKnown =
      ChangeBefore(instant, now.offset, back, &now.start, &n->before);
  now.endKnown =
      ChangeAfter(instant, now.offset, ahead, &now.end, &n->next.offset);
  if (now.endKnown) {
    n->next.start = now.end;
    n->next.startKnown = true;
    n->next.endKnown = ChangeAfter(n->next.start, n->next.offset, ahead,
                                   &n->next.end, &n->afterNext);
  }
  return true;
}

// The answer at `instant` and the stretch [*from, *until) over which it
// stays the same.
struct Answer {
  DWORD state;
  LONG bias, daylightBias;
};

bool Decide(time_t instant, Answer* answer, time_t* from, time_t* until) {
  Neighbourhood n;
  if (!Explore(instant, &n)) return false;
  const Run& now = n.current;
  const long offset = now.offset;

  // The conditions below hold or not over stretches bounded by these
  // instants; the answer is kept only between the two that bracket now.
  *from = Plus(instant, -kMargin);
  *until = Plus(instant, kMargin);
  const auto bound = [&](time_t t) {
    if (t <= instant && t > *from) *from = t;
    if (t > instant && t < *until) *until = t;
  };
  if (now.startKnown) {
    bound(now.start);
    bound(Plus(now.start, kYear + 1));
  }
  if (now.endKnown) {
    bound(now.end);
    bound(Plus(now.end, -kYear));
  }
  if (n.next.endKnown) bound(Plus(n.next.end, -kYear));

  // Within the window: the run began in the last year; it ends, or the
  // next one ends, in the next.
  const bool recentStart = now.startKnown && Plus(now.start, kYear) >= instant;
  const bool soonEnd = now.endKnown && now.end <= Plus(instant, kYear);
  const bool cameFromLower = recentStart && n.before < offset;
  const bool goesToLower = soonEnd && n.next.offset < offset;
  const bool comesBack = goesToLower && n.next.endKnown &&
                         n.next.end <= Plus(instant, kYear) &&
                         n.afterNext == offset;
  if (goesToLower && (cameFromLower || comesBack)) {
    answer->state = kTimeZoneIdDaylight;
    answer->bias = static_cast<LONG>(-n.next.offset / 60);
    answer->daylightBias = static_cast<LONG>(-(offset - n.next.offset) / 60);
    return true;
  }
  // Standard time: a higher offset lies next to this one within the
  // window (the daylight time the zone alternates with); otherwise the
  // zone has no daylight time around now.
  long higher = offset;
  if (soonEnd && n.next.offset > offset) {
    higher = n.next.offset;
  } else if (recentStart && n.before > offset) {
    higher = n.before;
  }
  answer->state = higher > offset ? kTimeZoneIdStandard : kTimeZoneIdUnknown;
  answer->bias = static_cast<LONG>(-offset / 60);
  answer->daylightBias = static_cast<LONG>(-(higher - offset) / 60);
  return true;
}

// What a kept answer was made for: the TZ value, or when TZ is unset the
// identity of the zone file the C library rereads when it changes (the
// same device, inode and time it compares). With TZ set, the C library
// rereads nothing until TZ changes.
constexpr size_t kKeyWords = 16;  // TZ values up to 127 bytes are kept
struct Key {
  uint64_t words[kKeyWords];
};

bool KeyNow(Key* key) {
  *key = Key{};
  // Read as the C library's own tzset reads it; a host that changes its
  // environment while other threads run races with that as much as this.
  const char* tz = getenv("TZ");  // NOLINT(concurrency-mt-unsafe)
  if (!tz) {
    struct stat file;
    if (stat("/etc/localtime", &file) != 0) return false;
    key->words[0] = 1;  // no TZ string starts with the byte 1 and a NUL
    key->words[1] = static_cast<uint64_t>(file.st_dev);
    key->words[2] = static_cast<uint64_t>(file.st_ino);
    key->words[3] = static_cast<uint64_t>(file.st_mtim.tv_sec);
    key->words[4] = static_cast<uint64_t>(file.st_mtim.tv_nsec);
    return true;
  }
  const size_t length = strlen(tz);
  if (length + 1 > sizeof key->words) return false;  // answered unkept
  memcpy(key->words, tz, length);
  return true;
}

// The kept answer, read and written by any thread without a lock: a
// sequence count that is odd while a writer fills the fields, and read
// before and after them. Every field is atomic, stored with release and
// loaded with acquire: a reader that sees any field of a writer's sees that
// writer's odd count after it, and makes its own answer instead.
// Sequence 0: nothing kept yet.
struct Kept {
  std::atomic<uint32_t> sequence;
  std::atomic<uint64_t> key[kKeyWords];
  std::atomic<int64_t> from, until;
  std::atomic<uint32_t> state;
  std::atomic<int32_t> bias, daylightBias;
};
// Trivially constructed, so a static one is all zeros from the start and
// nothing runs at load.
static_assert(std::is_trivially_default_constructible_v<Kept>);
Kept gKept;

bool ReadKept(const Key& key, time_t instant, Answer* answer) {
  const uint32_t before = gKept.sequence.load(std::memory_order_acquire);
  if (before == 0 || (before & 1) != 0) return false;
  bool same = true;
  for (size_t i = 0; i < kKeyWords; ++i) {
    same &= gKept.key[i].load(std::memory_order_acquire) == key.words[i];
  }
  const int64_t from = gKept.from.load(std::memory_order_acquire);
  const int64_t until = gKept.until.load(std::memory_order_acquire);
  answer->state = gKept.state.load(std::memory_order_acquire);
  answer->bias = gKept.bias.load(std::memory_order_acquire);
  answer->daylightBias = gKept.daylightBias.load(std::memory_order_acquire);
  if (gKept.sequence.load(std::memory_order_acquire) != before) return false;
  return same && instant >= from && instant < until;
}

void Keep(const Key& key, time_t from, time_t until, const Answer& answer) {
  uint32_t sequence = gKept.sequence.load(std::memory_order_relaxed);
  // One writer at a time; a thread that finds another writing skips.
  if ((sequence & 1) != 0 ||
      !gKept.sequence.compare_exchange_strong(sequence, sequence + 1,
                                              std::memory_order_acq_rel)) {
    return;
  }
  for (size_t i = 0; i < kKeyWords; ++i) {
    gKept.key[i].store(key.words[i], std::memory_order_release);
  }
  gKept.from.store(from, std::memory_order_release);
  gKept.until.store(until, std::memory_order_release);
  gKept.state.store(answer.state, std::memory_order_release);
  gKept.bias.store(answer.bias, std::memory_order_release);
  gKept.daylightBias.store(answer.daylightBias, std::memory_order_release);
  gKept.sequence.store(sequence + 2, std::memory_order_release);
}

}  // namespace

DWORD ZoneAt(time_t instant, TimeZoneInformation* info) {
  *info = TimeZoneInformation{};
  Key key;
  const bool keyed = KeyNow(&key);
  Answer answer;
  // A kept answer's key is what the C library's tzset compares before it
  // rereads anything, so when the key is the same tzset would change
  // nothing, and it is called only when the answer is made anew.
  if (!keyed || !ReadKept(key, instant, &answer)) {
    tzset();  // a changed TZ, or zone file, shows now
    time_t from, until;
    if (!Decide(instant, &answer, &from, &until)) return kTimeZoneIdInvalid;
    if (keyed) Keep(key, from, until, answer);
  }
  info->Bias = answer.bias;
  info->StandardBias = 0;
  info->DaylightBias = answer.daylightBias;
  return answer.state;
}

}  // namespace platform::posix
