// The zone decision on timelines of our own, each answer worked out by hand
// from the rule: a fixed zone, a summer, negative daylight time before,
// during and after it, a standard run just over a year before the next
// negative one (daylight time from its first second), the year's edges, a
// stretch only the instant shows, a timeline not held whole, offsets in
// seconds (whole minutes toward zero) and offsets no zone has, which must
// not overflow.
#include <gtest/gtest.h>

#include <initializer_list>
#include <tuple>

#include "platform/posix/zone_decision.h"

namespace {

namespace zone = platform::posix::zone;
using zone::Instant;
using zone::kDay;
using zone::kYear;

struct RunOf {
  Instant start;
  int64_t offset;
  bool isdst;
};

zone::Timeline Line(std::initializer_list<RunOf> runs, bool complete = true) {
  zone::Timeline line{};
  for (const RunOf& r : runs) {
    line.runs[line.count++] = {{r.offset, r.isdst}, r.start};
  }
  line.complete = complete;
  line.end = zone::kLatest;
  return line;
}

// The run's own offset and flag at the instant.
zone::Local RunAt(const zone::Timeline& line, Instant t) {
  int i = 0;
  while (i + 1 < line.count && line.runs[i + 1].start <= t) ++i;
  return line.runs[i].local;
}

struct Expected {
  uint32_t state;
  int32_t bias, daylightBias;
};

void ExpectAt(const zone::Timeline& line, Instant t, const Expected& e) {
  SCOPED_TRACE(t);
  const zone::Decision d = zone::Decide(line, t, RunAt(line, t));
  EXPECT_EQ(
      std::make_tuple(d.answer.state, d.answer.bias, d.answer.daylightBias),
      std::make_tuple(e.state, e.bias, e.daylightBias));
  EXPECT_LE(d.kept.from, t);
  EXPECT_GT(d.kept.until, t);
}

constexpr Instant kFar = -10 * kYear;

TEST(ZoneDecision, AnswersAsTheRuleHasThem) {
  const Expected unknownEast{0, -60, 0}, standard{1, 0, -60};
  const Expected daylight{2, 0, -60}, unknownUtc{0, 0, 0};
  // A fixed zone an hour east.
  ExpectAt(Line({{kFar, 3600, false}}), 0, unknownEast);
  // A summer from day 100 to day 250: standard time within a year of it,
  // daylight time in it, no daylight time from a year after it.
  const zone::Timeline summer = Line(
      {{kFar, 0, false}, {100 * kDay, 3600, true}, {250 * kDay, 0, false}});
  const struct {
    Instant at;
    Expected expected;
  } summers[] = {
      {100 * kDay - kYear - 1, unknownUtc},
      {100 * kDay - kYear, standard},
      {0, standard},
      {150 * kDay, daylight},
      {250 * kDay - 1, daylight},
      {250 * kDay, standard},
      {250 * kDay + kYear - 1, standard},
      {250 * kDay + kYear, unknownUtc},
  };
  for (const auto& c : summers) ExpectAt(summer, c.at, c.expected);
  // The same stretch as negative daylight time below a standard +01: the
  // run before it daylight time, the stretch itself standard time with the
  // +01 as its daylight, the run after it standard time with none.
  const zone::Timeline negative = Line(
      {{kFar, 3600, false}, {100 * kDay, 0, true}, {250 * kDay, 3600, false}});
  ExpectAt(negative, 50 * kDay, {2, 0, -60});
  ExpectAt(negative, 150 * kDay, {1, 0, -60});
  ExpectAt(negative, 300 * kDay, {0, -60, 0});
}

// A standard run at -03 that ends a year and three hours after it begins,
// when a daylight time five hours lower begins: the run is daylight time
// over the -08 from its first second, as at its middle.
TEST(ZoneDecision, ARunIsDecidedAsAWhole) {
  const Instant start = 0, length = kYear + 3 * 3600;
  const zone::Timeline line =
      Line({{kFar, -3 * 3600, false},
            {start - 5 * kDay, -8 * 3600, true},
            {start, -3 * 3600, false},
            {start + length, -8 * 3600, true},
            {start + length + 5 * kDay, -3 * 3600, false}});
  for (const Instant t :
       {start, start + 1, start + 3 * 3600 - 1, start + 3 * 3600,
        start + length / 2, start + length - 1}) {
    ExpectAt(line, t, {2, 480, -300});
  }
  // The flagged -08 stretches are standard time, with -03 as daylight.
  ExpectAt(line, start - kDay, {1, 480, -300});
}

// Kept only where the answer rests on what the timeline holds: not for a
// stretch only the instant shows, nor from a timeline not held whole.
TEST(ZoneDecision, WhatIsNotKept) {
  const zone::Timeline line = Line({{kFar, 0, false}});
  const zone::Decision unseen = zone::Decide(line, 0, {3600, true});
  EXPECT_EQ(unseen.answer.state, 2u);
  EXPECT_EQ(unseen.answer.bias + unseen.answer.daylightBias, -60);
  EXPECT_GE(unseen.kept.from, unseen.kept.until);
  const zone::Timeline partial = Line({{kFar, 0, false}}, false);
  const zone::Decision cut = zone::Decide(partial, 0, {0, false});
  EXPECT_GE(cut.kept.from, cut.kept.until);
  const zone::Decision whole = zone::Decide(line, 0, {0, false});
  EXPECT_EQ(whole.kept.from, -31 * kDay);
  EXPECT_EQ(whole.kept.until, 31 * kDay);
}

// Whole minutes toward zero, so that Bias and the bias of the state add up
// to the offset's minutes; offsets of 31 bits and their differences.
TEST(ZoneDecision, OffsetsInMinutes) {
  const struct {
    int64_t standard, daylight;
    Instant at;
    Expected expected;
  } cases[] = {
      {19815, 19815, 0, {0, -330, 0}},
      {-19815, -19815, 0, {0, 330, 0}},
      {-19815, -16215, 150 * kDay, {2, 330, -60}},
      {0, -2147482980, 150 * kDay, {1, 35791383, -35791383}},
      {2147482980, -2147482980, 150 * kDay, {1, 35791383, -71582766}},
      {-2147482980, 2147482980, 150 * kDay, {2, 35791383, -71582766}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.daylight);
    const zone::Timeline line =
        Line({{kFar, c.standard, false},
              {100 * kDay, c.daylight, c.standard != c.daylight},
              {250 * kDay, c.standard, false}});
    ExpectAt(line, c.at, c.expected);
  }
}

}  // namespace
