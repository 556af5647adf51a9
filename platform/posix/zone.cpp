// The time zone of the POSIX layer: GetTimeZoneInformation's answer at an
// instant, from the zone's own file or rule read as the C library reads it
// (zone_source.h, tzif.h), or where the reader refuses it, from the C
// library's localtime_r probed around the instant.
//
// The rule: the offset and flag are the zone's at the instant, except that
// a flagged run is standard time when every unflagged run within a year of
// it, at another offset, is higher (negative daylight time), and an
// unflagged run is daylight time when such a negative run at a lower offset
// begins within the year after it ends. In daylight time Bias is the
// standard offset next to it and DaylightBias the difference; in standard
// time Bias is the offset, and the state is standard when daylight time at
// another offset lies within a year of the instant (DaylightBias the
// difference to the nearest), unknown when none does. Biases are whole
// minutes. The decision is zone_decision.h's; this file finds the runs
// (from the zone read, or from localtime_r's probes) and keeps the zones
// and answers (README, "The native plugin and its POSIX platform layer").
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include <atomic>
#include <limits>
#include <type_traits>

#include "platform/posix/posix_platform.h"
#include "platform/posix/tzif.h"
#include "platform/posix/zone_decision.h"
#include "platform/posix/zone_source.h"

namespace platform::posix {
namespace {

using zone::Answer;
using zone::Decision;
using zone::Instant;
using zone::kDay;
using zone::kEarliest;
using zone::kLatest;
using zone::kMostRuns;
using zone::Local;
using zone::Plus;
using zone::Run;
using zone::Span;
using zone::Timeline;

// The probe step. The probes lie on a grid fixed in time (multiples of the
// step since the epoch), so every answer sees the same stretches whatever
// its instant: a stretch shorter than the step may lie unseen between two
// probes, but then it is unseen alike by a kept answer and a fresh one, and
// at the instant itself localtime_r is always asked.
constexpr Instant kStep = 7 * kDay;
// The instants localtime_r can be asked about.
constexpr Instant kTimeLatest = std::numeric_limits<time_t>::max();
constexpr Instant kTimeEarliest = std::numeric_limits<time_t>::min();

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

// The same runs from the zone read as the C library reads it: every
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

// The answer at `instant`, where the zone is `now`, from the zone's own
// file or rule when it was read (`zone`), else from localtime_r's probes.
// False when localtime_r fails.
bool MakeAnswer(const tzif::Zone* zone, Instant instant, const Local& now,
                Decision* made) {
  Timeline line;
  const Instant first = GridDown(Plus(instant, -zone::kReach));
  const Instant last = GridUp(Plus(instant, zone::kReach));
  if (!(zone ? ExploreRead(*zone, first, last, &line)
             : Explore(first, last, &line))) {
    return false;
  }
  *made = zone::Decide(line, instant, now);
  return true;
}

// The answer made from localtime_r's probes, for the zone of the TZ value
// now: the C library told first, as localtime_r answers for the zone it was
// last told of.
bool MakeFromProbes(time_t instant, Decision* made) {
  tzset();
  Local now;
  return LocalAt(instant, &now) && MakeAnswer(nullptr, instant, now, made);
}

// What a zone and an answer are kept for: the TZ value, up to 127 bytes,
// or TZ unset. A longer value is answered afresh every time.
constexpr size_t kKeyWords = 16;
struct Key {
  size_t used;  // the words that hold it; the others are not compared
  bool unset;
  uint64_t words[kKeyWords];
};

bool KeyOf(const char* tz, Key* key) {
  key->unset = tz == nullptr;
  key->used = 0;
  if (!tz) return true;
  const size_t length = strlen(tz);
  if (length >= sizeof key->words) return false;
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

// A mix of the key's words, which tells two writers of one key apart from
// writers of others (equal for other keys too, rarely: then one of two
// writers gives way for nothing).
uint64_t MixOf(const Key& key) {
  uint64_t mix = key.unset ? 1 : 2 + key.used;
  for (size_t i = 0; i < key.used; ++i) {
    mix = (mix ^ key.words[i]) * 0x100000001b3u;
  }
  return mix;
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

// Whether this call looks at a file's identity: the first one to claim the
// second of time() it runs in. Every other call in that second takes what
// is kept, and none waits for the look.
bool ClaimLook(std::atomic<int64_t>* looked, int64_t second) {
  int64_t last = looked->load(std::memory_order_relaxed);
  return last != second && looked->compare_exchange_strong(
                               last, second, std::memory_order_relaxed);
}

// The zones read, in static storage, each with the key and file it was
// read for.
enum SlotState : uint32_t { kEmpty, kWriting, kPublished };
constexpr int kSlots = 4;
struct ZoneSlot {
  FileIdentity file;
  Key key;
  tzif::Zone zone;
  std::atomic<uint32_t> state;
  std::atomic<uint32_t> holders;  // threads holding the slot
  std::atomic<uint64_t> claim;    // while written: the MixOf its key
  std::atomic<int64_t> looked;    // the second its file was last looked at
  bool read;          // false: the reader refused it, and localtime_r answers
  ReadBuffer buffer;  // the writer's, for the file's bytes
};
static_assert(std::is_trivially_default_constructible_v<ZoneSlot>);
ZoneSlot gSlots[kSlots];
std::atomic<uint32_t> gNextSlot;  // where a writer looks first

void Release(ZoneSlot* slot) {
  slot->holders.fetch_sub(1, std::memory_order_seq_cst);
}

// Counts the thread in, then finds the slot published for the key: a
// writer that takes the slot after this sees the count and leaves it alone,
// and one that took it before is seen here. False (not held) otherwise.
bool HoldIfKeyed(ZoneSlot* slot, const Key& key) {
  slot->holders.fetch_add(1, std::memory_order_seq_cst);
  if (slot->state.load(std::memory_order_seq_cst) == kPublished &&
      SameKey(slot->key, key)) {
    return true;
  }
  Release(slot);
  return false;
}

// What a fresh answer knows of the file: its identity, and whether it was
// looked at now (else it is the one a slot was read or last looked at with).
struct Looked {
  FileIdentity file;
  bool now;
};

// A published slot for the key, held; nullptr when none is. Its file is
// looked at when `known` gives it (a look just made), or when this call is
// the first in a new second; a slot whose file was replaced is emptied.
ZoneSlot* HoldSlotFor(const Key& key, const char* tz, const char* tzdir,
                      int64_t second, Looked* looked) {
  for (ZoneSlot& slot : gSlots) {
    if (!HoldIfKeyed(&slot, key)) continue;
    if (!looked->now && ClaimLook(&slot.looked, second)) {
      looked->file = FileNow(tz, tzdir);
      looked->now = true;
    }
    if (!looked->now || SameFile(slot.file, looked->file)) return &slot;
    // Replaced: no longer found, and written over once no thread holds it.
    uint32_t published = kPublished;
    slot.state.compare_exchange_strong(published, kEmpty,
                                       std::memory_order_seq_cst);
    Release(&slot);
  }
  return nullptr;
}

// Another slot for the key than `own`: published (returned, held), or
// being written (*writing set). Both orders are sequentially consistent: of
// two writers of one key, each stores its claim before it looks at the
// other's, so at least one sees the other and gives way.
ZoneSlot* Rival(const Key& key, uint64_t mix, const ZoneSlot* own,
                bool* writing) {
  for (ZoneSlot& slot : gSlots) {
    if (&slot == own) continue;
    if (slot.state.load(std::memory_order_seq_cst) == kWriting &&
        slot.claim.load(std::memory_order_seq_cst) == mix) {
      *writing = true;
    }
    if (HoldIfKeyed(&slot, key)) return &slot;
  }
  return nullptr;
}

// Reads the zone into a slot no thread holds, and publishes it, held. A
// zone is read into one slot at most: a thread that finds another slot
// with the key, published since it looked, holds that one, and one that
// finds the key being written elsewhere gives way. nullptr when it gives
// way or every slot is in use (then localtime_r answers); no thread waits.
ZoneSlot* ReadIntoSlot(const Key& key, const char* tz, const char* tzdir,
                       int64_t second) {
  const uint64_t mix = MixOf(key);
  const uint32_t first = gNextSlot.fetch_add(1, std::memory_order_relaxed);
  // An empty slot first, then any other.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < kSlots; ++i) {
      ZoneSlot& slot = gSlots[(first + static_cast<uint32_t>(i)) % kSlots];
      uint32_t was = slot.state.load(std::memory_order_seq_cst);
      if (was == kWriting || (pass == 0 && was != kEmpty)) continue;
      if (!slot.state.compare_exchange_strong(was, kWriting,
                                              std::memory_order_seq_cst)) {
        continue;
      }
      if (slot.holders.load(std::memory_order_seq_cst) != 0) {
        // Held: left as it was, untouched.
        slot.state.store(was, std::memory_order_seq_cst);
        continue;
      }
      if (was == kPublished && SameKey(slot.key, key)) {
        // The zone itself, published since this thread looked: held.
        slot.holders.fetch_add(1, std::memory_order_seq_cst);
        slot.state.store(kPublished, std::memory_order_seq_cst);
        return &slot;
      }
      slot.claim.store(mix, std::memory_order_seq_cst);
      bool writing = false;
      ZoneSlot* rival = Rival(key, mix, &slot, &writing);
      if (rival || writing) {
        slot.state.store(was, std::memory_order_seq_cst);
        return rival;
      }
      slot.key = key;
      slot.read = LoadZone(tz, tzdir, &slot.zone, &slot.file, &slot.buffer);
      slot.looked.store(second, std::memory_order_relaxed);
      slot.holders.fetch_add(1, std::memory_order_seq_cst);
      slot.state.store(kPublished, std::memory_order_seq_cst);
      return &slot;
    }
  }
  return nullptr;
}

// The last answer, read and written by any thread without a lock: a
// sequence count that is odd while a writer fills the fields, and read
// before and after them, with fences between (a seqlock): a reader that
// sees any field of a writer's sees that writer's odd count after it, and
// makes its own answer instead. Sequence 0: nothing kept yet.
struct Kept {
  std::atomic<uint32_t> sequence;
  // The key's unset flag and count of words, whether localtime_r made it
  // (and must show the same at the instant), the state and the flag.
  std::atomic<uint64_t> form;
  std::atomic<uint64_t> key[kKeyWords];
  std::atomic<int64_t> from, until;
  std::atomic<int64_t> offset;
  std::atomic<uint64_t> biases;  // bias, daylightBias: 32 bits each
  // What the file was; read only by the look once a second.
  std::atomic<uint64_t> device, inode;
  std::atomic<int64_t> mtimeSeconds, mtimeNanoseconds;
  std::atomic<bool> present;
};
// Trivially constructed, so a static one is all zeros from the start and
// nothing runs at load.
static_assert(std::is_trivially_default_constructible_v<Kept>);

// The fields' order against the count: relaxed, between fences. The thread
// sanitizer does not model fences, so there each field is stored with
// release and loaded with acquire instead, which orders the same.
#if defined(__SANITIZE_THREAD__)
constexpr auto kFieldStore = std::memory_order_release;
constexpr auto kFieldLoad = std::memory_order_acquire;
void FenceAfterOdd() {}
void FenceBeforeCheck() {}
#else
constexpr auto kFieldStore = std::memory_order_relaxed;
constexpr auto kFieldLoad = std::memory_order_relaxed;
void FenceAfterOdd() { std::atomic_thread_fence(std::memory_order_release); }
void FenceBeforeCheck() { std::atomic_thread_fence(std::memory_order_acquire); }
#endif
Kept gKept;
// The second of time() in which the kept answer's file was last looked at.
std::atomic<int64_t> gKeptLooked;

uint64_t FormOf(const Key& key, bool probed, const Answer& answer) {
  return static_cast<uint64_t>(key.used) | uint64_t{key.unset} << 8 |
         uint64_t{probed} << 9 | uint64_t{answer.local.isdst} << 10 |
         uint64_t{answer.state} << 16;
}

// The kept answer for the key at the instant, and whether localtime_r made
// it; false when none is kept for them, or a writer was seen.
bool ReadKept(const Key& key, time_t instant, Answer* answer, bool* probed) {
  const uint32_t before = gKept.sequence.load(std::memory_order_acquire);
  if (before == 0 || (before & 1) != 0) return false;
  const uint64_t form = gKept.form.load(kFieldLoad);
  bool same = (form & 0x1ff) == (key.used | uint64_t{key.unset} << 8);
  for (size_t i = 0; same && i < key.used; ++i) {
    same = gKept.key[i].load(kFieldLoad) == key.words[i];
  }
  const int64_t from = gKept.from.load(kFieldLoad);
  const int64_t until = gKept.until.load(kFieldLoad);
  const uint64_t biases = gKept.biases.load(kFieldLoad);
  answer->local.offset = gKept.offset.load(kFieldLoad);
  FenceBeforeCheck();
  if (gKept.sequence.load(kFieldLoad) != before) return false;
  *probed = (form >> 9 & 1) != 0;
  answer->local.isdst = (form >> 10 & 1) != 0;
  answer->state = static_cast<DWORD>(form >> 16);
  answer->bias = static_cast<LONG>(static_cast<uint32_t>(biases));
  answer->daylightBias = static_cast<LONG>(static_cast<uint32_t>(biases >> 32));
  return same && instant >= from && instant < until;
}

// The kept answer's file, as kept; false when a writer was seen.
bool ReadKeptFile(FileIdentity* file) {
  const uint32_t before = gKept.sequence.load(std::memory_order_acquire);
  if (before == 0 || (before & 1) != 0) return false;
  file->present = gKept.present.load(kFieldLoad);
  file->device = gKept.device.load(kFieldLoad);
  file->inode = gKept.inode.load(kFieldLoad);
  file->mtimeSeconds = gKept.mtimeSeconds.load(kFieldLoad);
  file->mtimeNanoseconds = gKept.mtimeNanoseconds.load(kFieldLoad);
  FenceBeforeCheck();
  return gKept.sequence.load(kFieldLoad) == before;
}

void Keep(const Key& key, const FileIdentity& file, bool probed, int64_t second,
          const Span& span, const Answer& answer) {
  uint32_t sequence = gKept.sequence.load(std::memory_order_relaxed);
  // One writer at a time; a thread that finds another writing skips.
  if ((sequence & 1) != 0 || !gKept.sequence.compare_exchange_strong(
                                 sequence, sequence + 1, kFieldStore)) {
    return;
  }
  FenceAfterOdd();
  gKept.form.store(FormOf(key, probed, answer), kFieldStore);
  for (size_t i = 0; i < key.used; ++i) {
    gKept.key[i].store(key.words[i], kFieldStore);
  }
  gKept.from.store(span.from, kFieldStore);
  gKept.until.store(span.until, kFieldStore);
  gKept.offset.store(answer.local.offset, kFieldStore);
  gKept.biases.store(
      static_cast<uint32_t>(answer.bias) |
          uint64_t{static_cast<uint32_t>(answer.daylightBias)} << 32,
      kFieldStore);
  gKept.present.store(file.present, kFieldStore);
  gKept.device.store(file.device, kFieldStore);
  gKept.inode.store(file.inode, kFieldStore);
  gKept.mtimeSeconds.store(file.mtimeSeconds, kFieldStore);
  gKept.mtimeNanoseconds.store(file.mtimeNanoseconds, kFieldStore);
  gKeptLooked.store(second, std::memory_order_relaxed);
  gKept.sequence.store(sequence + 2, std::memory_order_release);
}

// The kept answer at the instant, when it still holds: the same value; the
// same file, looked at by the first call in each second; and where
// localtime_r made it, the same offset and flag at the instant. A look that
// finds the file replaced leaves what it saw in *looked.
bool FromKept(const Key& key, const char* tz, time_t instant, int64_t second,
              Answer* answer, Looked* looked) {
  bool probed;
  if (!ReadKept(key, instant, answer, &probed)) return false;
  if (ClaimLook(&gKeptLooked, second)) {
    FileIdentity kept;
    const char* tzdir = getenv("TZDIR");  // NOLINT(concurrency-mt-unsafe)
    looked->file = FileNow(tz, tzdir);
    looked->now = true;
    if (!ReadKeptFile(&kept) || !SameFile(kept, looked->file)) return false;
  }
  Local now;
  return !probed || (LocalAt(instant, &now) && now == answer->local);
}

// In a child process, only the thread that forked runs: what the others
// held, wrote or kept half-written is let go, so that the child keeps
// answers again.
void AfterFork() {
  for (ZoneSlot& slot : gSlots) {
    slot.holders.store(0, std::memory_order_relaxed);
    if (slot.state.load(std::memory_order_relaxed) == kWriting) {
      slot.state.store(kEmpty, std::memory_order_relaxed);
    }
  }
  if ((gKept.sequence.load(std::memory_order_relaxed) & 1) != 0) {
    gKept.sequence.store(0, std::memory_order_relaxed);
  }
}
pthread_once_t gForkHandled = PTHREAD_ONCE_INIT;
void HandleForks() { pthread_atfork(nullptr, nullptr, AfterFork); }

// A fresh answer, from the zone read (kept in a slot) or, where the reader
// refuses it or no slot is free, from localtime_r; kept when it can be.
bool AnswerAfresh(const Key* key, const char* tz, time_t instant,
                  int64_t second, Looked* looked, Answer* answer) {
  pthread_once(&gForkHandled, HandleForks);
  const char* tzdir = getenv("TZDIR");  // NOLINT(concurrency-mt-unsafe)
  ZoneSlot* slot = key ? HoldSlotFor(*key, tz, tzdir, second, looked) : nullptr;
  if (!slot && key) slot = ReadIntoSlot(*key, tz, tzdir, second);
  Decision made;
  bool done = false;
  bool probed = false;
  FileIdentity file{};
  tzif::Stretch run;
  if (slot && slot->read && tzif::StretchAt(slot->zone, instant, &run) &&
      MakeAnswer(&slot->zone, instant, {run.local.offset, run.local.isdst},
                 &made)) {
    file = slot->file;
    done = true;
  } else {
    // The reader refused the zone, or the instant and the years around it
    // lie beyond its reach: localtime_r answers.
    if (slot) {
      file = slot->file;
    } else if (key) {
      file = looked->now ? looked->file : FileNow(tz, tzdir);
    }
    probed = true;
    done = MakeFromProbes(instant, &made);
  }
  if (slot) Release(slot);
  if (!done) return false;
  *answer = made.answer;
  if (key && made.kept.from < made.kept.until) {
    Keep(*key, file, probed, second, made.kept, *answer);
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
  return ZoneAt(instant, info, time(nullptr));
}

DWORD ZoneAt(time_t instant, TimeZoneInformation* info, time_t now) {
  *info = TimeZoneInformation{};
  // Read as the C library's own tzset reads them; a host that changes its
  // environment while other threads run races with that as much as this.
  const char* tz = getenv("TZ");  // NOLINT(concurrency-mt-unsafe)
  const int64_t second = now;
  Key key;
  const bool keyed = KeyOf(tz, &key);
  Answer answer;
  Looked looked{};
  if (!(keyed && FromKept(key, tz, instant, second, &answer, &looked)) &&
      !AnswerAfresh(keyed ? &key : nullptr, tz, instant, second, &looked,
                    &answer)) {
    return kTimeZoneIdInvalid;
  }
  Fill(answer, info);
  return answer.state;
}

DWORD ZoneAtFromCLibrary(time_t instant, TimeZoneInformation* info) {
  *info = TimeZoneInformation{};
  Decision made;
  if (!MakeFromProbes(instant, &made)) return kTimeZoneIdInvalid;
  Fill(made.answer, info);
  return made.answer.state;
}

}  // namespace platform::posix
