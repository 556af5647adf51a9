// The time zone of the POSIX layer: GetTimeZoneInformation's answer made
// from the C library's localtime_r, which knows the offset and the zone
// database's daylight flag at any instant but not what Windows calls the
// standard and daylight biases.
//
// The offset is tm_gmtoff and the flag tm_isdst at the instant, with one
// correction: the database gives some zones negative daylight time (Dublin's
// winters, Casablanca's Ramadan), a flagged stretch at the lower offset.
// Those read the other way round, as Windows has them: a flagged stretch is
// standard time when every unflagged one within a year, at another offset,
// is higher; an unflagged one is daylight time when such a negative stretch
// at a lower offset begins within the year after.
//
// The biases need the stretches around the instant, which take a couple of
// hundred localtime_r calls to find, so the answer is kept with the span of
// time over which it cannot change and the zone it was made for. Every call
// still asks localtime_r for the instant itself, and the kept answer is
// given only while the offset and flag there are the ones it was made for.
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <atomic>
#include <limits>
#include <type_traits>

#include "platform/posix/posix_platform.h"
#include "platform/posix/tzif.h"
#include "platform/posix/zone_source.h"

namespace platform::posix {
namespace {

constexpr time_t kDay = time_t{24} * 60 * 60;
// "Within a year": the window on either side of the instant.
constexpr time_t kYear = 365 * kDay;
// How far beyond the window the offsets are looked at, and so how far from
// the instant it was made for an answer can be kept.
constexpr time_t kMargin = 31 * kDay;
// The probe step. The probes lie on a grid fixed in time (multiples of the
// step since the epoch), so every answer sees the same stretches whatever
// its instant: a stretch shorter than the step may lie unseen between two
// probes, but then it is unseen alike by a kept answer and a fresh one, and
// at the instant itself localtime_r is always asked.
constexpr time_t kStep = 7 * kDay;
constexpr time_t kLatest = std::numeric_limits<time_t>::max();
constexpr time_t kEarliest = std::numeric_limits<time_t>::min();

// instant + span, held within time_t's range: where time_t is 32 bits
// (armhf) the range ends in January 2038, and the offsets beyond it are
// not there to be seen.
time_t Plus(time_t instant, time_t span) {
  if (span > 0 && instant > kLatest - span) return kLatest;
  if (span < 0 && instant < kEarliest - span) return kEarliest;
  return instant + span;
}

// The grid point at or before (down) or at or after (up) an instant, held
// within time_t's range.
time_t GridDown(time_t instant) {
  if (instant < kEarliest + kStep) return kEarliest;
  time_t steps = instant / kStep;
  if (instant % kStep < 0) --steps;
  return steps * kStep;
}
time_t GridUp(time_t instant) {
  if (instant > kLatest - kStep) return kLatest;
  const time_t down = GridDown(instant);
  return down == instant ? down : down + kStep;
}

// What the C library says of an instant.
struct Local {
  long offset;  // tm_gmtoff
  bool isdst;   // the zone database's daylight flag
};
bool operator==(const Local& a, const Local& b) {
  return a.offset == b.offset && a.isdst == b.isdst;
}
bool operator!=(const Local& a, const Local& b) { return !(a == b); }

bool LocalAt(time_t instant, Local* local) {
  tm fields;
  if (!localtime_r(&instant, &fields)) return false;
  local->offset = fields.tm_gmtoff;
  local->isdst = fields.tm_isdst > 0;
  return true;
}

// The first instant after `from` (where the zone is `local`) at which it
// is not, given that it is not at `to`; an instant the C library cannot
// convert counts as different.
time_t ChangeBetween(time_t from, time_t to, const Local& local) {
  while (to - from > 1) {
    const time_t middle = from + (to - from) / 2;
    Local at;
    if (LocalAt(middle, &at) && at == local) {
      from = middle;
    } else {
      to = middle;
    }
  }
  return to;
}

// The stretches of one offset and flag seen between two grid points: each
// from its start to the next one's. The first one's start is the first
// probe, and not a change.
constexpr int kMostRuns = 128;
struct Run {
  Local local;
  time_t start;
};
struct Timeline {
  Run runs[kMostRuns];
  int count;
  bool complete;  // false: more changes than kMostRuns, the rest unseen
};

// Probes [first, last] at every grid point between them, and finds each
// change between two probes that differ to the second.
bool Explore(time_t first, time_t last, Timeline* line) {
  line->count = 1;
  line->complete = true;
  line->runs[0].start = first;
  if (!LocalAt(first, &line->runs[0].local)) return false;
  for (time_t at = first; at < last;) {
    const time_t next = last - at > kStep ? at + kStep : last;
    Local probed;
    if (!LocalAt(next, &probed)) return false;
    time_t from = at;
    while (line->runs[line->count - 1].local != probed) {
      if (line->count == kMostRuns) {
        line->complete = false;
        return true;
      }
      const time_t change =
          ChangeBetween(from, next, line->runs[line->count - 1].local);
      Run& run = line->runs[line->count];
      run.start = change;
      if (!LocalAt(change, &run.local)) return false;
      ++line->count;
      from = change;
    }
    at = next;
  }
  return true;
}

// The same stretches from the zone read as the C library reads it: every
// change between first and last from its transitions or rule, none unseen.
bool ExploreRead(const tzif::Zone& zone, time_t first, time_t last,
                 Timeline* line) {
  line->count = 0;
  line->complete = true;
  tzif::Stretch stretch;
  for (tzif::Time at = first;; at = stretch.until) {
    if (!tzif::StretchAt(zone, at, &stretch)) return false;
    if (line->count == kMostRuns) {
      line->complete = false;
      return true;
    }
    Run& run = line->runs[line->count++];
    run.local = {stretch.local.offset, stretch.local.isdst};
    run.start = static_cast<time_t>(at);
    if (stretch.until > last) return true;
  }
}

// The answer at an instant: the state and biases, and the offset and flag
// at the instant they were made for.
struct Answer {
  DWORD state;
  LONG bias, daylightBias;
  Local local;
};

// [from, until): the instants over which an answer holds.
struct Stretch {
  time_t from, until;
};

// The timeline as seen from one instant: which run holds it, and whether
// localtime_r there shows a stretch the probes did not see.
class View {
 public:
  View(const Timeline& line, time_t instant, const Local& now)
      : line_(line), instant_(instant), now_(now) {
    current_ = 0;
    while (current_ + 1 < line.count &&
           line.runs[current_ + 1].start <= instant) {
      ++current_;
    }
    unseen_ = line.runs[current_].local != now;
    // Where time_t ends within the year ahead, the year before stands for
    // it.
    cutShort_ = instant > kLatest - kYear;
  }
  bool unseen() const { return unseen_; }

  // The answer at the instant. In daylight time (tm_isdst, except where the
  // stretch is negative daylight time, read the other way round; or a
  // standard stretch with a negative one below it within the year after)
  // the state is daylight, Bias the standard offset next to it and
  // DaylightBias the difference. Otherwise Bias is the offset now, and the
  // state is standard when daylight time at another offset lies within the
  // year, with DaylightBias the difference to the nearest, and unknown
  // when none does.
  Answer Decide() const;

  // The stretch around the instant over which every condition Decide
  // tests stays the same.
  Stretch Span() const;

 private:
  time_t Start(int i) const { return line_.runs[i].start; }
  const Local& At(int i) const { return line_.runs[i].local; }
  // Whether run i is in force at some instant within a year of the
  // instant; the last run's end is not known and lies beyond the window.
  bool WithinYear(int i) const {
    return Start(i) <= Plus(instant_, kYear) &&
           (i + 1 == line_.count || Start(i + 1) > Plus(instant_, -kYear));
  }
  // Whether a flagged stretch at `offset` is negative daylight time: every
  // unflagged stretch within the year at another offset is higher, and
  // there is one.
  bool Negative(long offset) const;
  // The nearest run within the year, after the instant's run or before it,
  // for which `wanted` holds; -1 when none does. Either side: the one after
  // first.
  template <typename Wanted>
  int Nearest(bool after, Wanted wanted) const;
  template <typename Wanted>
  int NearestEitherSide(Wanted wanted) const {
    const int next = Nearest(true, wanted);
    return next >= 0 ? next : Nearest(false, wanted);
  }

  const Timeline& line_;
  time_t instant_;
  Local now_;
  int current_;
  bool unseen_;    // the instant lies in a stretch the probes missed
  bool cutShort_;  // time_t ends within the year after the instant
};

bool View::Negative(long offset) const {
  bool any = false;
  const auto counts = [&](const Local& local) {
    if (local.isdst || local.offset == offset) return true;
    any = true;
    return local.offset > offset;
  };
  for (int i = 0; i < line_.count; ++i) {
    if (WithinYear(i) && !counts(At(i))) return false;
  }
  if (unseen_ && !counts(now_)) return false;
  return any;
}

template <typename Wanted>
int View::Nearest(bool after, Wanted wanted) const {
  if (after) {
    for (int i = current_ + 1; i < line_.count; ++i) {
      if (WithinYear(i) && wanted(i)) return i;
    }
    return -1;
  }
  // An unseen stretch lies within run current_, which is then also one
  // before it.
  for (int i = unseen_ ? current_ : current_ - 1; i >= 0; --i) {
    if (WithinYear(i) && wanted(i)) return i;
  }
  return -1;
}

Answer View::Decide() const {
  const long offset = now_.offset;
  Answer answer{};
  answer.local = now_;
  // The standard offset next to daylight time, and the daylight offset
  // next to standard time.
  long other = offset;
  bool daylight;
  if (now_.isdst) {
    daylight = !Negative(offset);
    const int next = NearestEitherSide(
        [&](int i) { return !At(i).isdst && At(i).offset != offset; });
    if (next >= 0) {
      other = At(next).offset;
    } else if (daylight) {
      other = offset - 60L * 60;  // no standard time seen: the usual hour
    }
  } else {
    // A negative stretch at a lower offset beginning within the year
    // after; where time_t ends before that year does, one that began in
    // the year before.
    const auto negativeBelow = [&](int i) {
      return At(i).isdst && At(i).offset < offset && Negative(At(i).offset);
    };
    int below = Nearest(true, negativeBelow);
    if (below < 0 && cutShort_) {
      below = Nearest(false, [&](int i) {
        return Start(i) > Plus(instant_, -kYear) && negativeBelow(i);
      });
    }
    daylight = below >= 0;
    if (daylight) {
      other = At(below).offset;
    } else {
      const int next = NearestEitherSide([&](int i) {
        return At(i).isdst && At(i).offset != offset && !Negative(At(i).offset);
      });
      if (next >= 0) other = At(next).offset;
    }
  }
  if (daylight) {
    answer.state = kTimeZoneIdDaylight;
    answer.bias = static_cast<LONG>(-other / 60);
    answer.daylightBias = static_cast<LONG>(-(offset - other) / 60);
  } else {
    answer.state = other != offset ? kTimeZoneIdStandard : kTimeZoneIdUnknown;
    answer.bias = static_cast<LONG>(-offset / 60);
    answer.daylightBias = static_cast<LONG>(-(other - offset) / 60);
  }
  return answer;
}

Stretch View::Span() const {
  Stretch span{Plus(instant_, -kMargin), Plus(instant_, kMargin)};
  const auto bound = [&](time_t t) {
    if (t <= instant_ && t > span.from) span.from = t;
    if (t > instant_ && t < span.until) span.until = t;
  };
  // Decide compares the instant, and the instant a year either side, with
  // the start of every run; and whether time_t ends within the year ahead.
  for (int i = 1; i < line_.count; ++i) {
    bound(Start(i));
    bound(Plus(Start(i), -kYear));
    bound(Plus(Start(i), kYear));
  }
  bound(kLatest - kYear + 1);
  return span;
}

// An answer made at an instant, and the stretch over which it can be kept,
// which is empty when it cannot be.
struct Made {
  Answer answer;
  Stretch kept;
};

// Makes the answer at `instant`, where localtime_r shows `now`. False when
// localtime_r fails.
bool Make(time_t instant, const Local& now, Made* made) {
  // Every instant of the span looks a year either side of itself. The
  // zone's own file or rule gives the changes; where it cannot be read,
  // localtime_r's probes find them.
  Timeline line;
  const time_t first = GridDown(Plus(instant, -(kYear + kMargin)));
  const time_t last = GridUp(Plus(instant, kYear + kMargin));
  tzif::Zone zone;
  FileIdentity file;
  // Read as tzset reads them.
  // NOLINTNEXTLINE(concurrency-mt-unsafe)
  const bool read = LoadZone(getenv("TZ"), getenv("TZDIR"), &zone, &file);
  if (!(read ? ExploreRead(zone, first, last, &line)
             : Explore(first, last, &line))) {
    return false;
  }
  const View view(line, instant, now);
  made->answer = view.Decide();
  made->kept = view.Span();
  // An answer that rests on a stretch only this instant shows, or on a
  // timeline the probes could not hold whole, is not kept.
  if (view.unseen() || !line.complete) made->kept.until = made->kept.from;
  return true;
}

// What a kept answer was made for: the TZ value, or when TZ is unset the
// identity of the zone file the C library rereads when it changes (the
// same device, inode and time it compares). With TZ set, the C library
// rereads nothing until TZ changes.
constexpr size_t kKeyWords = 16;  // TZ values up to 127 bytes are kept
struct Key {
  uint64_t words[kKeyWords];
  size_t used;  // the words that hold it; the others are not compared
};

bool KeyNow(Key* key) {
  // Read as the C library's own tzset reads it; a host that changes its
  // environment while other threads run races with that as much as this.
  const char* tz = getenv("TZ");  // NOLINT(concurrency-mt-unsafe)
  if (!tz) {
    struct stat file;
    if (stat("/etc/localtime", &file) != 0) return false;
    key->used = 5;
    key->words[0] = 1;  // a TZ value of five words has no NUL at byte 1
    key->words[1] = static_cast<uint64_t>(file.st_dev);
    key->words[2] = static_cast<uint64_t>(file.st_ino);
    key->words[3] = static_cast<uint64_t>(file.st_mtim.tv_sec);
    key->words[4] = static_cast<uint64_t>(file.st_mtim.tv_nsec);
    return true;
  }
  const size_t length = strlen(tz);
  if (length + 1 > sizeof key->words) return false;  // answered unkept
  // The bytes and their NUL, the rest of the last word zero.
  key->used = length / sizeof key->words[0] + 1;
  key->words[key->used - 1] = 0;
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
  std::atomic<uint64_t> used;
  std::atomic<uint64_t> key[kKeyWords];
  std::atomic<int64_t> from, until;
  std::atomic<uint32_t> state;
  std::atomic<int32_t> bias, daylightBias;
  std::atomic<int64_t> offset;
  std::atomic<bool> isdst;
};
// Trivially constructed, so a static one is all zeros from the start and
// nothing runs at load.
static_assert(std::is_trivially_default_constructible_v<Kept>);
Kept gKept;

bool ReadKept(const Key& key, time_t instant, Answer* answer) {
  const uint32_t before = gKept.sequence.load(std::memory_order_acquire);
  if (before == 0 || (before & 1) != 0) return false;
  bool same = gKept.used.load(std::memory_order_acquire) == key.used;
  for (size_t i = 0; same && i < key.used; ++i) {
    same = gKept.key[i].load(std::memory_order_acquire) == key.words[i];
  }
  const int64_t from = gKept.from.load(std::memory_order_acquire);
  const int64_t until = gKept.until.load(std::memory_order_acquire);
  answer->state = gKept.state.load(std::memory_order_acquire);
  answer->bias = gKept.bias.load(std::memory_order_acquire);
  answer->daylightBias = gKept.daylightBias.load(std::memory_order_acquire);
  answer->local.offset =
      static_cast<long>(gKept.offset.load(std::memory_order_acquire));
  answer->local.isdst = gKept.isdst.load(std::memory_order_acquire);
  if (gKept.sequence.load(std::memory_order_acquire) != before) return false;
  return same && instant >= from && instant < until;
}

void Keep(const Key& key, const Stretch& span, const Answer& answer) {
  uint32_t sequence = gKept.sequence.load(std::memory_order_relaxed);
  // One writer at a time; a thread that finds another writing skips.
  if ((sequence & 1) != 0 ||
      !gKept.sequence.compare_exchange_strong(sequence, sequence + 1,
                                              std::memory_order_acq_rel)) {
    return;
  }
  gKept.used.store(key.used, std::memory_order_release);
  for (size_t i = 0; i < key.used; ++i) {
    gKept.key[i].store(key.words[i], std::memory_order_release);
  }
  gKept.from.store(span.from, std::memory_order_release);
  gKept.until.store(span.until, std::memory_order_release);
  gKept.state.store(answer.state, std::memory_order_release);
  gKept.bias.store(answer.bias, std::memory_order_release);
  gKept.daylightBias.store(answer.daylightBias, std::memory_order_release);
  gKept.offset.store(answer.local.offset, std::memory_order_release);
  gKept.isdst.store(answer.local.isdst, std::memory_order_release);
  gKept.sequence.store(sequence + 2, std::memory_order_release);
}

}  // namespace

DWORD ZoneAt(time_t instant, TimeZoneInformation* info) {
  *info = TimeZoneInformation{};
  Key key;
  const bool keyed = KeyNow(&key);
  Answer answer;
  Local now;
  // A kept answer's key is what the C library's tzset compares before it
  // rereads anything, so when the key is the same tzset would change
  // nothing, and it is called only when the answer is made anew. The kept
  // answer holds while the instant shows the offset and flag it was made
  // for: a stretch between two probes, however short, is never answered
  // from around it.
  if (!keyed || !ReadKept(key, instant, &answer) || !LocalAt(instant, &now) ||
      now != answer.local) {
    tzset();  // a changed TZ, or zone file, shows now
    Made made;
    if (!LocalAt(instant, &now) || !Make(instant, now, &made)) {
      return kTimeZoneIdInvalid;
    }
    answer = made.answer;
    if (keyed && made.kept.from < made.kept.until) Keep(key, made.kept, answer);
  }
  info->Bias = answer.bias;
  info->StandardBias = 0;
  info->DaylightBias = answer.daylightBias;
  return answer.state;
}

}  // namespace platform::posix
