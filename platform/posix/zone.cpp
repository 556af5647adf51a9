// The time zone of the POSIX layer: GetTimeZoneInformation's answer made
// from the zone's own file or rule, read as the C library reads it
// (zone_source.h, tzif.h), or where the reader refuses it, from the C
// library's localtime_r. Either gives the offset and the zone database's
// daylight flag at any instant, but not what Windows calls the standard and
// daylight biases.
//
// The offset and flag are the zone's at the instant, with one correction:
// the database gives some zones negative daylight time (Dublin's winters,
// Casablanca's Ramadan), a flagged stretch at the lower offset. Those read
// the other way round, as Windows has them: a flagged stretch is standard
// time when every unflagged one within a year, at another offset, is
// higher; an unflagged one is daylight time when such a negative stretch at
// a lower offset begins within the year after.
//
// The biases need the stretches around the instant: from the zone read,
// its transitions and rule give them all; from localtime_r, a couple of
// hundred probes find them, and a stretch shorter than the probe step may
// be missed.
//
// Kept, and shared by every thread without a lock:
// - The zones read, in a few slots of static storage (a zone and the
//   buffer its file is read into are too large for a host thread's stack).
//   Each has a state (empty, being written, published) and a count of the
//   threads holding it. A thread holds a slot by counting itself in and
//   then finding it published for its TZ value and file; a writer takes a
//   slot by moving it to "being written" and then finding no holder, else
//   puts it back and tries another. Both orders are sequentially
//   consistent, so of a holder and a writer racing, one always sees the
//   other; a writer never waits for a holder, nor a holder for a writer.
//   With no slot free, localtime_r answers.
// - The last answer, with the span of time over which it cannot change and
//   what it was made for, in atomics behind a sequence count (a seqlock):
//   readers retry nothing, a torn read is a miss, and a thread that finds
//   another writing does not keep its own.
// The keys are the C library's own. With TZ set, the value alone: as its
// tzset does, a value seen before is not looked at again, and a file it
// names is read again, if replaced, when the value changes (the slots are
// found by the value and the file's device, inode and modification time).
// With TZ unset, /etc/localtime's device, inode and modification time,
// looked at on every call, as tzset looks at them. A changed TZ or a
// replaced /etc/localtime is a miss, and shows at that call. A kept answer
// made from the zone read is given with no call into the C library's zone
// code: no lock, no localtime_r, and so is a fresh one from a zone a slot
// holds. One made from localtime_r is given only while localtime_r at the
// instant shows the offset and flag it was made for, so a stretch between
// two probes is never answered from around it; those call tzset first, so
// that localtime_r answers for the zone of the TZ value now.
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

// Instants are 64-bit seconds whatever time_t is: a zone read answers past
// the January 2038 where a 32-bit time_t (armhf) ends.
using Instant = int64_t;
constexpr Instant kDay = Instant{24} * 60 * 60;
// "Within a year": the window on either side of the instant.
constexpr Instant kYear = 365 * kDay;
// How far beyond the window the offsets are looked at, and so how far from
// the instant it was made for an answer can be kept.
constexpr Instant kMargin = 31 * kDay;
// The probe step. The probes lie on a grid fixed in time (multiples of the
// step since the epoch), so every answer sees the same stretches whatever
// its instant: a stretch shorter than the step may lie unseen between two
// probes, but then it is unseen alike by a kept answer and a fresh one, and
// at the instant itself localtime_r is always asked.
constexpr Instant kStep = 7 * kDay;
constexpr Instant kLatest = std::numeric_limits<Instant>::max();
constexpr Instant kEarliest = std::numeric_limits<Instant>::min();
// The instants localtime_r can be asked about.
constexpr Instant kTimeLatest = std::numeric_limits<time_t>::max();
constexpr Instant kTimeEarliest = std::numeric_limits<time_t>::min();

// instant + span, held within the range.
Instant Plus(Instant instant, Instant span) {
  if (span > 0 && instant > kLatest - span) return kLatest;
  if (span < 0 && instant < kEarliest - span) return kEarliest;
  return instant + span;
}

// The grid point at or before (down) or at or after (up) an instant, held
// within the range.
Instant GridDown(Instant instant) {
  if (instant < kEarliest + kStep) return kEarliest;
  Instant steps = instant / kStep;
  if (instant % kStep < 0) --steps;
  return steps * kStep;
}
Instant GridUp(Instant instant) {
  if (instant > kLatest - kStep) return kLatest;
  const Instant down = GridDown(instant);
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

// Within kTimeEarliest..kTimeLatest.
bool LocalAt(Instant instant, Local* local) {
  const time_t at = static_cast<time_t>(instant);
  tm fields;
  if (!localtime_r(&at, &fields)) return false;
  local->offset = fields.tm_gmtoff;
  local->isdst = fields.tm_isdst > 0;
  return true;
}

// The first instant after `from` (where the zone is `local`) at which it
// is not, given that it is not at `to`; an instant the C library cannot
// convert counts as different.
Instant ChangeBetween(Instant from, Instant to, const Local& local) {
  while (to - from > 1) {
    const Instant middle = from + (to - from) / 2;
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
  Instant start;
};
struct Timeline {
  Run runs[kMostRuns];
  int count;
  bool complete;  // false: more changes than kMostRuns, the rest unseen
  Instant end;    // the last instant it can show
};

// Probes [first, last] (held within what localtime_r takes) at every grid
// point between them, and finds each change between two probes that differ
// to the second.
bool Explore(Instant first, Instant last, Timeline* line) {
  if (first < kTimeEarliest) first = kTimeEarliest;
  if (last > kTimeLatest) last = kTimeLatest;
  line->count = 1;
  line->complete = true;
  line->end = kTimeLatest;
  line->runs[0].start = first;
  if (!LocalAt(first, &line->runs[0].local)) return false;
  for (Instant at = first; at < last;) {
    const Instant next = last - at > kStep ? at + kStep : last;
    Local probed;
    if (!LocalAt(next, &probed)) return false;
    Instant from = at;
    while (line->runs[line->count - 1].local != probed) {
      if (line->count == kMostRuns) {
        line->complete = false;
        return true;
      }
      const Instant change =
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
bool ExploreRead(const tzif::Zone& zone, Instant first, Instant last,
                 Timeline* line) {
  line->count = 0;
  line->complete = true;
  line->end = kLatest;
  tzif::Stretch stretch;
  for (tzif::Time at = first;; at = stretch.until) {
    if (!tzif::StretchAt(zone, at, &stretch)) return false;
    if (line->count == kMostRuns) {
      line->complete = false;
      return true;
    }
    Run& run = line->runs[line->count++];
    run.local = {stretch.local.offset, stretch.local.isdst};
    run.start = at;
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
  Instant from, until;
};

// The timeline as seen from one instant: which run holds it, and whether
// localtime_r there shows a stretch the probes did not see.
class View {
 public:
  View(const Timeline& line, Instant instant, const Local& now)
      : line_(line), instant_(instant), now_(now) {
    current_ = 0;
    while (current_ + 1 < line.count &&
           line.runs[current_ + 1].start <= instant) {
      ++current_;
    }
    unseen_ = line.runs[current_].local != now;
    // Where the timeline ends within the year ahead (probes, with a 32-bit
    // time_t), the year before stands for it.
    cutShort_ = instant > line.end - kYear;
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
  Instant Start(int i) const { return line_.runs[i].start; }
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
  Instant instant_;
  Local now_;
  int current_;
  bool unseen_;    // the instant lies in a stretch the probes missed
  bool cutShort_;  // the timeline ends within the year after the instant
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
    // after; where the timeline ends before that year does, one that began in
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
  const auto bound = [&](Instant t) {
    if (t <= instant_ && t > span.from) span.from = t;
    if (t > instant_ && t < span.until) span.until = t;
  };
  // Decide compares the instant, and the instant a year either side, with
  // the start of every run; and whether the timeline ends within the year
  // ahead.
  for (int i = 1; i < line_.count; ++i) {
    bound(Start(i));
    bound(Plus(Start(i), -kYear));
    bound(Plus(Start(i), kYear));
  }
  bound(line_.end - kYear + 1);
  return span;
}

// An answer made at an instant, and the stretch over which it can be kept,
// which is empty when it cannot be.
struct Made {
  Answer answer;
  Stretch kept;
};

// Makes the answer at `instant`, where the zone is `now`, from the zone's
// own file or rule when it was read (`zone`), else from localtime_r's
// probes. False when localtime_r fails.
bool Make(const tzif::Zone* zone, time_t instant, const Local& now,
          Made* made) {
  // Every instant of the span looks a year either side of itself.
  Timeline line;
  const Instant first = GridDown(Plus(instant, -(kYear + kMargin)));
  const Instant last = GridUp(Plus(instant, kYear + kMargin));
  if (!(zone ? ExploreRead(*zone, first, last, &line)
             : Explore(first, last, &line))) {
    return false;
  }
  const View view(line, instant, now);
  made->answer = view.Decide();
  made->kept = view.Span();
  // An answer that rests on a stretch only this instant shows, or on a
  // timeline that could not be held whole, is not kept.
  if (view.unseen() || !line.complete) made->kept.until = made->kept.from;
  return true;
}

// The answer made from localtime_r's probes, for the zone of the TZ value
// now: the C library told first, as localtime_r answers for the zone it was
// last told of.
bool MakeFromProbes(time_t instant, Made* made) {
  tzset();
  Local now;
  return LocalAt(instant, &now) && Make(nullptr, instant, now, made);
}

// What a zone and an answer are kept for: the TZ value, up to 127 bytes,
// or TZ unset. A longer value is answered afresh every time.
constexpr size_t kKeyWords = 16;
struct Key {
  uint64_t words[kKeyWords];
  size_t used;  // the words that hold it; the others are not compared
  bool unset;
};

bool KeyOf(const char* tz, Key* key) {
  key->unset = tz == nullptr;
  key->used = 0;
  if (!tz) return true;
  const size_t length = strlen(tz);
  if (length + 1 > sizeof key->words) return false;
  // The bytes and their NUL, the rest of the last word zero.
  key->used = length / sizeof key->words[0] + 1;
  key->words[key->used - 1] = 0;
  memcpy(key->words, tz, length);
  return true;
}

bool SameKey(const Key& a, const Key& b) {
  if (a.unset != b.unset || a.used != b.used) return false;
  for (size_t i = 0; i < a.used; ++i) {
    if (a.words[i] != b.words[i]) return false;
  }
  return true;
}

// The identity of the file the C library opens for the value now, as it
// compares it before rereading: absent when there is no regular file.
FileIdentity FileNow(const char* tz, const char* tzdir) {
  FileIdentity identity{};
  char path[kMostPath];
  struct stat file;
  if (ZonePath(tz, tzdir, tz && SecureProcess(), path, sizeof path) &&
      stat(path, &file) == 0 && S_ISREG(file.st_mode)) {
    identity.present = true;
    identity.device = static_cast<uint64_t>(file.st_dev);
    identity.inode = static_cast<uint64_t>(file.st_ino);
    identity.mtimeSeconds = static_cast<int64_t>(file.st_mtim.tv_sec);
    identity.mtimeNanoseconds = static_cast<int64_t>(file.st_mtim.tv_nsec);
  }
  return identity;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.present == b.present &&
         (!a.present || (a.device == b.device && a.inode == b.inode &&
                         a.mtimeSeconds == b.mtimeSeconds &&
                         a.mtimeNanoseconds == b.mtimeNanoseconds));
}

// The zones read, in static storage, each with the key and file it was
// read for (see the opening comment for how they are shared).
enum SlotState : uint32_t { kEmpty, kWriting, kPublished };
constexpr int kSlots = 4;
struct Slot {
  FileIdentity file;
  Key key;
  tzif::Zone zone;
  std::atomic<uint32_t> state;
  std::atomic<uint32_t> readers;  // threads holding the slot
  bool read;          // false: the reader refused it, and localtime_r answers
  ReadBuffer buffer;  // the writer's, for the file's bytes
};
static_assert(std::is_trivially_default_constructible_v<Slot>);
Slot gSlots[kSlots];
std::atomic<uint32_t> gNextSlot;  // where a writer looks first

void Release(Slot* slot) {
  slot->readers.fetch_sub(1, std::memory_order_seq_cst);
}

// A published slot for the key and the file now, held; nullptr when none
// is. The file is looked at only when a slot has the key, and then once
// (*file, with *looked set).
Slot* Hold(const Key& key, const char* tz, const char* tzdir,
           FileIdentity* file, bool* looked) {
  for (Slot& slot : gSlots) {
    // Counted first, then the state looked at: a writer that takes the
    // slot after this sees the count and leaves it alone, and one that
    // took it before is seen here.
    slot.readers.fetch_add(1, std::memory_order_seq_cst);
    if (slot.state.load(std::memory_order_seq_cst) == kPublished &&
        SameKey(slot.key, key)) {
      if (!*looked) *file = FileNow(tz, tzdir);
      *looked = true;
      if (SameFile(slot.file, *file)) return &slot;
    }
    Release(&slot);
  }
  return nullptr;
}

// Reads the zone into a slot no thread holds, and publishes it, held;
// nullptr when every slot is in use (then localtime_r answers).
Slot* Build(const Key& key, const char* tz, const char* tzdir) {
  const uint32_t first = gNextSlot.fetch_add(1, std::memory_order_relaxed);
  // An empty slot first, then any other.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < kSlots; ++i) {
      Slot& slot = gSlots[(first + static_cast<uint32_t>(i)) % kSlots];
      uint32_t was = slot.state.load(std::memory_order_seq_cst);
      if (was == kWriting || (pass == 0 && was != kEmpty)) continue;
      if (!slot.state.compare_exchange_strong(was, kWriting,
                                              std::memory_order_seq_cst)) {
        continue;
      }
      if (slot.readers.load(std::memory_order_seq_cst) != 0) {
        // Held: left as it was, untouched.
        slot.state.store(was, std::memory_order_seq_cst);
        continue;
      }
      slot.key = key;
      slot.read = LoadZone(tz, tzdir, &slot.zone, &slot.file, &slot.buffer);
      slot.readers.fetch_add(1, std::memory_order_seq_cst);
      slot.state.store(kPublished, std::memory_order_seq_cst);
      return &slot;
    }
  }
  return nullptr;
}

// The last answer, read and written by any thread without a lock: a
// sequence count that is odd while a writer fills the fields, and read
// before and after them. Every field is atomic, stored with release and
// loaded with acquire: a reader that sees any field of a writer's sees that
// writer's odd count after it, and makes its own answer instead.
// Sequence 0: nothing kept yet.
struct Kept {
  std::atomic<uint64_t> used;
  std::atomic<uint64_t> key[kKeyWords];
  // What the file was, and whether it is looked at on every call.
  std::atomic<uint64_t> device, inode;
  std::atomic<int64_t> mtimeSeconds, mtimeNanoseconds;
  std::atomic<int64_t> from, until;
  std::atomic<int64_t> offset;
  std::atomic<uint32_t> sequence;
  std::atomic<uint32_t> state;
  std::atomic<int32_t> bias, daylightBias;
  std::atomic<bool> unset;
  std::atomic<bool> watched, present;
  // Whether localtime_r made it, and must show the same at the instant.
  std::atomic<bool> probed;
  std::atomic<bool> isdst;
};
// Trivially constructed, so a static one is all zeros from the start and
// nothing runs at load.
static_assert(std::is_trivially_default_constructible_v<Kept>);
Kept gKept;

// What a kept answer needs checked beyond its key and stretch.
struct KeptChecks {
  bool watched, probed;
  FileIdentity file;
};

bool ReadKept(const Key& key, time_t instant, Answer* answer,
              KeptChecks* checks) {
  constexpr auto kAcquire = std::memory_order_acquire;
  const uint32_t before = gKept.sequence.load(kAcquire);
  if (before == 0 || (before & 1) != 0) return false;
  bool same = gKept.used.load(kAcquire) == key.used &&
              gKept.unset.load(kAcquire) == key.unset;
  for (size_t i = 0; same && i < key.used; ++i) {
    same = gKept.key[i].load(kAcquire) == key.words[i];
  }
  checks->watched = gKept.watched.load(kAcquire);
  checks->probed = gKept.probed.load(kAcquire);
  checks->file.present = gKept.present.load(kAcquire);
  checks->file.device = gKept.device.load(kAcquire);
  checks->file.inode = gKept.inode.load(kAcquire);
  checks->file.mtimeSeconds = gKept.mtimeSeconds.load(kAcquire);
  checks->file.mtimeNanoseconds = gKept.mtimeNanoseconds.load(kAcquire);
  const int64_t from = gKept.from.load(kAcquire);
  const int64_t until = gKept.until.load(kAcquire);
  answer->state = gKept.state.load(kAcquire);
  answer->bias = gKept.bias.load(kAcquire);
  answer->daylightBias = gKept.daylightBias.load(kAcquire);
  answer->local.offset = static_cast<long>(gKept.offset.load(kAcquire));
  answer->local.isdst = gKept.isdst.load(kAcquire);
  if (gKept.sequence.load(kAcquire) != before) return false;
  return same && instant >= from && instant < until;
}

void Keep(const Key& key, const KeptChecks& checks, const Stretch& span,
          const Answer& answer) {
  constexpr auto kRelease = std::memory_order_release;
  uint32_t sequence = gKept.sequence.load(std::memory_order_relaxed);
  // One writer at a time; a thread that finds another writing skips.
  if ((sequence & 1) != 0 ||
      !gKept.sequence.compare_exchange_strong(sequence, sequence + 1,
                                              std::memory_order_acq_rel)) {
    return;
  }
  gKept.used.store(key.used, kRelease);
  gKept.unset.store(key.unset, kRelease);
  for (size_t i = 0; i < key.used; ++i) {
    gKept.key[i].store(key.words[i], kRelease);
  }
  gKept.watched.store(checks.watched, kRelease);
  gKept.probed.store(checks.probed, kRelease);
  gKept.present.store(checks.file.present, kRelease);
  gKept.device.store(checks.file.device, kRelease);
  gKept.inode.store(checks.file.inode, kRelease);
  gKept.mtimeSeconds.store(checks.file.mtimeSeconds, kRelease);
  gKept.mtimeNanoseconds.store(checks.file.mtimeNanoseconds, kRelease);
  gKept.from.store(span.from, kRelease);
  gKept.until.store(span.until, kRelease);
  gKept.state.store(answer.state, kRelease);
  gKept.bias.store(answer.bias, kRelease);
  gKept.daylightBias.store(answer.daylightBias, kRelease);
  gKept.offset.store(answer.local.offset, kRelease);
  gKept.isdst.store(answer.local.isdst, kRelease);
  gKept.sequence.store(sequence + 2, kRelease);
}

// The kept answer at the instant, when it still holds: the same value, the
// same file where one is watched, and where localtime_r made it, the same
// offset and flag at the instant.
bool FromKept(const Key& key, time_t instant, Answer* answer) {
  KeptChecks checks;
  if (!ReadKept(key, instant, answer, &checks)) return false;
  if (checks.watched && !SameFile(FileNow(nullptr, nullptr), checks.file)) {
    return false;
  }
  Local now;
  return !checks.probed || (LocalAt(instant, &now) && now == answer->local);
}

// A fresh answer, from the zone read (kept in a slot) or, where the reader
// refuses it or no slot is free, from localtime_r; kept when it can be.
bool Fresh(const Key* key, const char* tz, time_t instant, Answer* answer) {
  const char* tzdir = getenv("TZDIR");  // NOLINT(concurrency-mt-unsafe)
  KeptChecks checks{};
  bool looked = false;
  Slot* slot = key ? Hold(*key, tz, tzdir, &checks.file, &looked) : nullptr;
  if (!slot && key) slot = Build(*key, tz, tzdir);
  Made made;
  bool done = false;
  if (slot && slot->read) {
    checks.file = slot->file;
    tzif::Stretch stretch;
    if (tzif::StretchAt(slot->zone, instant, &stretch)) {
      done = Make(&slot->zone, instant,
                  {stretch.local.offset, stretch.local.isdst}, &made);
    }
  } else {
    if (slot) {
      checks.file = slot->file;
    } else if (!looked && key) {
      checks.file = FileNow(tz, tzdir);
    }
    checks.probed = true;
    done = MakeFromProbes(instant, &made);
  }
  if (slot) Release(slot);
  if (!done) return false;
  *answer = made.answer;
  // TZ unset: /etc/localtime is looked at on every call, as the C
  // library's tzset looks at it. A value is compared alone, as tzset
  // compares it: a file it names is looked at again when the value changes.
  checks.watched = !tz;
  if (key && made.kept.from < made.kept.until) {
    Keep(*key, checks, made.kept, *answer);
  }
  return true;
}

void Fill(const Answer& answer, TimeZoneInformation* info) {
  info->Bias = answer.bias;
  info->StandardBias = 0;
  info->DaylightBias = answer.daylightBias;
}

}  // namespace

DWORD ZoneAt(time_t instant, TimeZoneInformation* info) {
  *info = TimeZoneInformation{};
  // Read as the C library's own tzset reads them; a host that changes its
  // environment while other threads run races with that as much as this.
  const char* tz = getenv("TZ");  // NOLINT(concurrency-mt-unsafe)
  Key key;
  const bool keyed = KeyOf(tz, &key);
  Answer answer;
  if (!(keyed && FromKept(key, instant, &answer)) &&
      !Fresh(keyed ? &key : nullptr, tz, instant, &answer)) {
    return kTimeZoneIdInvalid;
  }
  Fill(answer, info);
  return answer.state;
}

DWORD ZoneAtFromCLibrary(time_t instant, TimeZoneInformation* info) {
  *info = TimeZoneInformation{};
  Made made;
  if (!MakeFromProbes(instant, &made)) return kTimeZoneIdInvalid;
  Fill(made.answer, info);
  return made.answer.state;
}

}  // namespace platform::posix
