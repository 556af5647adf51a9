// The zone decision on timelines of our own, each answer worked out by hand
// from the rule: a fixed zone, a summer, negative daylight time before,
// during and after it, a standard run just over a year before the next
// negative one (daylight time from its first second), the year's edges, a
// stretch only the instant shows, a timeline not held whole, offsets in
// seconds (whole minutes toward zero) and offsets no zone has, which must
// not overflow; runs reaching past the year either side, a timeline that
// ends within the year ahead, and the span an answer is kept over, to the
// second.
#include <gtest/gtest.h>

#include <initializer_list>
#include <tuple>
#include <utility>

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

zone::Timeline Line(std::initializer_list<RunOf> runs, bool complete = true,
                    Instant end = zone::kLatest) {
  zone::Timeline line{};
  for (const RunOf& r : runs) {
    line.runs[line.count++] = {{r.offset, r.isdst}, r.start};
  }
  line.complete = complete;
  line.end = end;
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

// What an answer says, to compare.
std::tuple<uint32_t, int32_t, int32_t> Said(const zone::Answer& a) {
  return {a.state, a.bias, a.daylightBias};
}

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
// Where a timeline made for the instant 0 starts, as far back as it reaches.
constexpr Instant kFirst = -zone::kReach;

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

// Timelines as the window around the instant 0 can hold them, each on an
// edge of the rule: a run longer than a year whose far end lies beside a
// run beyond the year (only its part within the year counts), a stretch the
// probes missed (its bounds unknown: the instant stands for them), and the
// year before standing for the year after where the timeline ends within
// it (a negative run that began in the year before, not at its first
// second). Every answer is kept over a span with the same answer at both
// its ends, or not at all.
TEST(ZoneDecision, EdgesOfTheWindowAndStretchesTheProbesMissed) {
  const Expected standard{1, 0, -60}, unknownEast{0, -60, 0};
  const Expected daylight{2, 0, -60};
  const struct {
    const char* what;
    zone::Timeline line;
    zone::Local now;
    Expected expected;
  } cases[] = {
      {"negative from beyond the year back, a lower run before it",
       Line({{kFirst, -3600, false},
             {-2 * kYear - 10 * kDay, 0, true},
             {100 * kDay, 3600, false}}),
       {0, true},
       standard},
      {"negative to beyond the year ahead, a lower run after it",
       Line({{kFirst, 3600, false},
             {-100 * kDay, 0, true},
             {2 * kYear + 10 * kDay, -3600, false}}),
       {0, true},
       standard},
      {"a +01 to past the year ahead, negative below it after that",
       Line({{kFirst, 3600, false}, {2 * kYear + 10 * kDay, 0, true}}),
       {3600, false},
       unknownEast},
      {"a missed +02 among +01, negative below it beyond its year",
       Line({{kFirst, 3600, false},
             {kYear + 100 * kDay, 0, true},
             {kYear + 200 * kDay, 3600, false}}),
       {7200, false},
       {0, -120, 0}},
      {"a missed flagged +00 below a +01",
       Line({{kFirst, 3600, false}}),
       {0, true},
       standard},
      {"cut short, a negative run began a year before",
       Line({{kFirst, 3600, false},
             {-kYear, 0, true},
             {-kYear + 50 * kDay, 3600, false}},
            true, 10 * kDay),
       {3600, false},
       unknownEast},
      {"cut short, a negative run began within the year before",
       Line({{kFirst, 3600, false},
             {-kYear + 1, 0, true},
             {-kYear + 50 * kDay, 3600, false}},
            true, 10 * kDay),
       {3600, false},
       daylight},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const zone::Decision d = zone::Decide(c.line, 0, c.now);
    EXPECT_EQ(Said(d.answer), std::make_tuple(c.expected.state, c.expected.bias,
                                              c.expected.daylightBias));
    if (d.kept.from >= d.kept.until) continue;
    EXPECT_LE(d.kept.from, 0);
    EXPECT_GT(d.kept.until, 0);
    for (const Instant edge : {d.kept.from, d.kept.until - 1}) {
      EXPECT_EQ(Said(zone::Decide(c.line, edge, c.now).answer), Said(d.answer))
          << "at " << edge;
    }
  }
}

// The span an answer is kept over, worked out from the runs: it ends at the
// instants where the answer may change, and is empty where nothing is to
// be kept (a stretch only the instant shows, the very last instant).
TEST(ZoneDecision, TheKeptSpanEndsWhereTheAnswerMayChange) {
  const zone::Timeline summer = Line(
      {{kFar, 0, false}, {100 * kDay, 3600, true}, {250 * kDay, 0, false}});
  // Cut short from the instant 1 on, a year before the timeline ends: the
  // negative run of the year before makes it daylight time.
  const zone::Timeline cut = Line({{kFirst, 3600, false},
                                   {-100 * kDay, 0, true},
                                   {-50 * kDay, 3600, false}},
                                  true, kYear);
  const struct {
    const char* what;
    zone::Timeline line;
    Instant at;
    zone::Local now;
    zone::Span kept;  // empty: from == until
  } cases[] = {
      {"a summer's first second",
       summer,
       100 * kDay,
       {3600, true},
       {100 * kDay, 131 * kDay}},
      {"the second before it",
       summer,
       100 * kDay - 1,
       {0, false},
       {69 * kDay - 1, 100 * kDay}},
      {"a year before the timeline ends",
       cut,
       0,
       {3600, false},
       {-31 * kDay, 1}},
      {"the second after that", cut, 1, {3600, false}, {1, 1 + 31 * kDay}},
      {"a stretch the probes missed", summer, 0, {7200, false}, {0, 0}},
      {"the very last instant", summer, zone::kLatest, {0, false}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const zone::Decision d = zone::Decide(c.line, c.at, c.now);
    if (c.kept.from == c.kept.until) {
      EXPECT_GE(d.kept.from, d.kept.until);
    } else {
      EXPECT_EQ(std::make_pair(d.kept.from, d.kept.until),
                std::make_pair(c.kept.from, c.kept.until));
    }
  }
  // Either side of the cut's edge, the answers differ.
  EXPECT_EQ(zone::Decide(cut, 0, {3600, false}).answer.state, 0u);
  EXPECT_EQ(zone::Decide(cut, 1, {3600, false}).answer.state, 2u);
}

}  // namespace
