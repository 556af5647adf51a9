// The decision (see zone_decision.h).
#include "platform/posix/zone_decision.h"

namespace platform::posix::zone {

Instant Plus(Instant instant, Instant span) {
  if (span > 0 && instant > kLatest - span) return kLatest;
  if (span < 0 && instant < kEarliest - span) return kEarliest;
  return instant + span;
}

namespace {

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
    cutShort_ = instant > Plus(line.end, -kYear);
  }
  bool unseen() const { return unseen_; }

  // The answer at the instant (the rule in zone.cpp's opening comment).
  Answer Decide() const;

  // The stretch around the instant over which every condition Decide
  // tests stays the same.
  Span Holds() const;

 private:
  Instant Start(int i) const { return line_.runs[i].start; }
  // The end of run i; the last run's is not known.
  Instant End(int i) const {
    return i + 1 < line_.count ? Start(i + 1) : kLatest;
  }
  const Local& At(int i) const { return line_.runs[i].local; }
  // Whether run j is in force at some instant from a year before `from`
  // to a year after `until`.
  bool Within(int j, Instant from, Instant until) const {
    return Start(j) <= Plus(until, kYear) && End(j) > Plus(from, -kYear);
  }
  // Whether run i is in force within a year of the instant.
  bool WithinYear(int i) const { return Within(i, instant_, instant_); }
  // Whether a flagged stretch at `offset` over [from, until) is negative
  // daylight time: every unflagged run within a year of it at another
  // offset is higher, and there is one. Decided for a run as a whole, so
  // the same at each of its instants; of a run longer than a year, for its
  // part within a year of the instant, which is all a probed timeline sees.
  bool IsNegativeDaylight(int64_t offset, Instant from, Instant until) const;
  bool IsNegativeDaylight(int i) const {
    return IsNegativeDaylight(At(i).offset, Start(i), End(i));
  }
  // Whether run i is flagged, below `offset`, and negative daylight time.
  bool NegativeDaylightBelow(int i, int64_t offset) const {
    return At(i).isdst && At(i).offset < offset && IsNegativeDaylight(i);
  }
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

bool View::IsNegativeDaylight(int64_t offset, Instant from,
                              Instant until) const {
  // Of a run longer than the window, the part within a year of the instant.
  if (from < Plus(instant_, -kYear)) from = Plus(instant_, -kYear);
  if (until > Plus(instant_, kYear)) until = Plus(instant_, kYear);
  bool any = false;
  const auto counts = [&](const Local& local) {
    if (local.isdst || local.offset == offset) return true;
    any = true;
    return local.offset > offset;
  };
  for (int j = 0; j < line_.count; ++j) {
    if (Within(j, from, until) && !counts(At(j))) return false;
  }
  // A stretch the probes missed lies within the instant's run, and so
  // within a year of every run Decide asks about.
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
  const int64_t offset = now_.offset;
  Answer answer{};
  answer.local = now_;
  // The standard offset next to daylight time, and the daylight offset
  // next to standard time.
  int64_t other = offset;
  bool daylight;
  if (now_.isdst) {
    // A stretch the probes missed has no known bounds: the instant stands
    // for them.
    daylight = !(unseen_ ? IsNegativeDaylight(offset, instant_, instant_)
                         : IsNegativeDaylight(current_));
    const int next = NearestEitherSide(
        [&](int i) { return !At(i).isdst && At(i).offset != offset; });
    if (next >= 0) {
      other = At(next).offset;
    } else if (daylight) {
      // No standard time seen: the usual hour below.
      other = offset - Instant{3600};
    }
  } else {
    // A negative run at a lower offset beginning within the year after the
    // instant's run ends; where the timeline ends before that year does,
    // one that began in the year before.
    Instant ends = unseen_ ? instant_ : End(current_);
    if (ends > Plus(instant_, kYear)) ends = Plus(instant_, kYear);
    int below = -1;
    for (int i = current_ + 1; i < line_.count && below < 0; ++i) {
      if (Start(i) <= Plus(ends, kYear) && NegativeDaylightBelow(i, offset))
        below = i;
    }
    if (below < 0 && cutShort_) {
      below = Nearest(false, [&](int i) {
        return Start(i) > Plus(instant_, -kYear) &&
               NegativeDaylightBelow(i, offset);
      });
    }
    daylight = below >= 0;
    if (daylight) {
      other = At(below).offset;
    } else {
      const int next = NearestEitherSide([&](int i) {
        return At(i).isdst && At(i).offset != offset && !IsNegativeDaylight(i);
      });
      if (next >= 0) other = At(next).offset;
    }
  }
  // Whole minutes, toward zero: the bias of the state in force and Bias
  // add up to the offset's minutes.
  const LONG minutes = static_cast<LONG>(offset / 60);
  const LONG otherMinutes = static_cast<LONG>(other / 60);
  if (daylight) {
    answer.state = kTimeZoneIdDaylight;
    answer.bias = -otherMinutes;
    answer.daylightBias = otherMinutes - minutes;
  } else {
    answer.state = other != offset ? kTimeZoneIdStandard : kTimeZoneIdUnknown;
    answer.bias = -minutes;
    answer.daylightBias = minutes - otherMinutes;
  }
  return answer;
}

Span View::Holds() const {
  Span span{Plus(instant_, -kMargin), Plus(instant_, kMargin)};
  const auto bound = [&](Instant t) {
    if (t <= instant_ && t > span.from) span.from = t;
    if (t > instant_ && t < span.until) span.until = t;
  };
  // Decide compares the instant, and the instant one and two years either
  // side, with the start of every run (the first one's too, which the
  // looking back of a timeline cut short compares); and whether the
  // timeline ends within the year ahead.
  for (int i = 0; i < line_.count; ++i) {
    bound(Start(i));
    bound(Plus(Start(i), -kYear));
    bound(Plus(Start(i), kYear));
    bound(Plus(Start(i), -2 * kYear));
    bound(Plus(Start(i), 2 * kYear));
  }
  bound(Plus(Plus(line_.end, -kYear), 1));
  return span;
}

}  // namespace

Decision Decide(const Timeline& line, Instant instant, const Local& now) {
  const View view(line, instant, now);
  Decision decision{view.Decide(), view.Holds()};
  // At the very last instant the range holds, no span lies after it.
  if (view.unseen() || !line.complete || instant >= decision.kept.until) {
    decision.kept.until = decision.kept.from;
  }
  return decision;
}

}  // namespace platform::posix::zone
