// libFuzzer target: any timeline and instant for the zone decision. The
// bytes make the runs (their lengths from seconds to centuries, offsets of
// up to 32 bits, flags), whether the timeline is whole, where it ends, the
// instant and the offset and flag there. The decision must never hit
// undefined behaviour (the sanitizers see to that), and its answer must
// hold together: Bias and the bias of its state add up to the offset's
// minutes, and at every instant of the span it gives for keeping the
// answer, the answer is the same.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "platform/posix/zone_decision.h"

namespace {

namespace zone = platform::posix::zone;

void Check(bool condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "broken: %s\n", what);
    abort();
  }
}

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint64_t Take(int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) {
      value = value << 8 | (at_ < size_ ? data_[at_] : 0);
      ++at_;
    }
    return value;
  }
  bool done() const { return at_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

bool Same(const zone::Answer& a, const zone::Answer& b) {
  return a.state == b.state && a.bias == b.bias &&
         a.daylightBias == b.daylightBias && a.local == b.local;
}

// The run of the timeline at an instant at or after its first start.
const zone::Local& RunAt(const zone::Timeline& line, zone::Instant t) {
  int i = 0;
  while (i + 1 < line.count && line.runs[i + 1].start <= t) ++i;
  return line.runs[i].local;
}

void CheckAnswer(const zone::Answer& answer, const zone::Local& now) {
  const int64_t stateBias =
      answer.state == platform::kTimeZoneIdDaylight ? answer.daylightBias : 0;
  Check(answer.bias + stateBias == -(now.offset / 60), "offset's minutes");
  Check(answer.state == platform::kTimeZoneIdUnknown ||
            answer.state == platform::kTimeZoneIdStandard ||
            answer.state == platform::kTimeZoneIdDaylight,
        "a state");
  Check(answer.local == now, "made for the instant");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static zone::Timeline line;
  Bytes bytes(data, size);
  const uint64_t form = bytes.Take(2);
  const zone::Instant instant = static_cast<zone::Instant>(bytes.Take(8));
  line.complete = (form & 1) != 0;
  line.end = (form & 2) != 0 ? zone::kLatest
                             : static_cast<zone::Instant>(bytes.Take(8));
  // Run lengths in seconds, minutes, hours, days or weeks.
  static constexpr zone::Instant kUnits[] = {1, 60, 3600, 86400, 604800};
  line.count = 0;
  zone::Instant start =
      zone::Plus(instant, -static_cast<zone::Instant>(bytes.Take(4)) *
                              kUnits[form >> 2 & 3]);
  while (line.count < zone::kMostRuns && (line.count == 0 || !bytes.done())) {
    const uint64_t run = bytes.Take(5);
    zone::Run& r = line.runs[line.count++];
    r.start = start;
    r.local.offset = static_cast<int32_t>(static_cast<uint32_t>(run >> 8));
    // Mostly whole minutes within a day, as zones have them; now and then
    // any 32 bits.
    if ((run & 0x80) == 0) r.local.offset = r.local.offset % 1500 * 60;
    r.local.isdst = (run & 1) != 0;
    const zone::Instant length = static_cast<zone::Instant>(bytes.Take(2) + 1) *
                                 kUnits[run >> 1 & 3 ? (run >> 1 & 3) + 1 : 0];
    const zone::Instant next = zone::Plus(start, length);
    if (next == start) break;
    start = next;
  }
  // The offset and flag at the instant: the run's, or another (a stretch
  // the probes did not see).
  zone::Local now = RunAt(line, instant);
  if ((form & 16) != 0) {
    now.offset = static_cast<int32_t>(static_cast<uint32_t>(bytes.Take(4)));
    now.isdst = !now.isdst;
  }
  const zone::Decision decision = zone::Decide(line, instant, now);
  CheckAnswer(decision.answer, now);
  const zone::Span kept = decision.kept;
  if (kept.from >= kept.until) return 0;
  Check(kept.from <= instant && instant < kept.until, "kept around it");
  Check(now == RunAt(line, instant), "kept only where the runs show it");
  // The span's edges, a second inside them, and points between.
  const uint64_t width =
      static_cast<uint64_t>(kept.until) - 1 - static_cast<uint64_t>(kept.from);
  const auto inside = [&](uint64_t part) {
    return static_cast<zone::Instant>(static_cast<uint64_t>(kept.from) + part);
  };
  const zone::Instant probes[] = {kept.from,
                                  zone::Plus(kept.from, 1),
                                  inside(width / 3),
                                  inside(width / 2),
                                  zone::Plus(kept.until, -2),
                                  zone::Plus(kept.until, -1)};
  for (const zone::Instant t : probes) {
    if (t < kept.from || t >= kept.until) continue;
    const zone::Local at = RunAt(line, t);
    const zone::Decision again = zone::Decide(line, t, at);
    if (!Same(again.answer, decision.answer)) {
      fprintf(stderr, "at %lld and %lld (kept %lld..%lld): state %u/%u\n",
              static_cast<long long>(instant), static_cast<long long>(t),
              static_cast<long long>(kept.from),
              static_cast<long long>(kept.until), decision.answer.state,
              again.answer.state);
      for (int i = 0; i < line.count; ++i) {
        fprintf(stderr, "  run %lld %lld %d\n",
                static_cast<long long>(line.runs[i].start),
                static_cast<long long>(line.runs[i].local.offset),
                line.runs[i].local.isdst);
      }
    }
    Check(Same(again.answer, decision.answer), "the same over the span");
  }
  return 0;
}
