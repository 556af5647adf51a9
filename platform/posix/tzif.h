// The zone database read directly: a TZif file (RFC 8536, versions 1 to 4)
// into a fixed table of transitions and local time types with its footer
// rule, and a POSIX TZ rule ("EST5EDT,M3.2.0,M11.1.0") into its two
// changes; and the local time type at any instant from them, with the
// stretch of time around it over which it holds.
//
// Everything answers as the C library's localtime_r does for the same file
// or rule, including where that departs from the file format's own reading
// (an instant before the first transition takes the first standard type;
// a year up to 1970 has its changes counted from 1970's first day). What it
// cannot answer as the C library would it refuses, and the caller asks the
// C library instead. Times are 64-bit seconds whatever time_t is.
//
// No heap, no exceptions.
// The caller owns every record, of fixed size.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace platform::posix::tzif {

using Time = int64_t;
constexpr Time kEarliest = INT64_MIN;
constexpr Time kLatest = INT64_MAX;

// The largest file read; the largest installed one is under 4 KiB.
constexpr size_t kMostBytes = 8192;
// The table's capacity. A transition takes at least five bytes and a type
// six, so within kMostBytes no file has more transitions than this, but one
// may have more types (up to about 1,300): such a file is refused.
constexpr int kMostTransitions = 1640;
constexpr int kMostTypes = 256;
// The largest offset from UTC a file's type may have, either way: no zone
// has had one beyond about 16 hours (the local mean times of the 1800s), and
// a TZ rule reaches 24:59:59 and its daylight time an hour beyond that. A
// file with a larger one is refused.
constexpr int32_t kMostOffset = 26 * 60 * 60;
// The longest footer or TZ rule read.
constexpr size_t kMostRuleBytes = 128;

// A local time type: the offset east of UTC in seconds (the clock's
// tm_gmtoff; a leap-second file's corrections are not in it) and the zone
// database's daylight flag.
struct LocalType {
  int32_t offset;
  bool isdst;
};
inline bool operator==(const LocalType& a, const LocalType& b) {
  return a.offset == b.offset && a.isdst == b.isdst;
}
inline bool operator!=(const LocalType& a, const LocalType& b) {
  return !(a == b);
}

// One change of a rule: a day of the year and a time of day (local, in the
// time before the change; may be negative or beyond a day).
struct Change {
  enum Kind : uint8_t { kJulian, kZeroBased, kMonthWeekDay };
  Kind kind;
  uint16_t day;     // Jn: 1..365; n: 0..365; Mm.w.d: d, 0..6 (Sunday 0)
  uint8_t month;    // Mm.w.d: 1..12
  uint8_t week;     // Mm.w.d: 1..5, 5 the last
  int32_t seconds;  // the time of day, from -167 to 167 hours
};

// A POSIX TZ rule: standard time, and daylight time between two changes
// each year when it has one.
struct Rule {
  LocalType standard, daylight;
  bool hasDaylight;
  Change start, end;  // into daylight time, and back
};

enum class ParseResult {
  kRule,     // a rule, in *rule
  kUtc,      // no standard name or offset: the C library takes UTC
  kRefused,  // anything else the C library reads in ways not modelled
};
// Parses `length` bytes (no NUL needed) of a TZ value that is a rule.
ParseResult ParseRule(const char* text, size_t length, Rule* rule);

// A zone: a file's table and footer, or a rule alone.
struct Zone {
  int32_t transitionCount;
  int32_t typeCount;
  int32_t leapCount;  // a right/ file's leap seconds, counted only (a
                      // test tells a right/ file by it)
  bool ruleOnly;      // a TZ rule, no file: the rule at every instant
  bool hasRule;       // the footer held a rule
  Time transitions[kMostTransitions];
  uint8_t typeOf[kMostTransitions];
  LocalType types[kMostTypes];
  Rule rule;
};

enum class ReadResult {
  kRead,
  kShort,      // cut short of what its counts say
  kNotTzif,    // no TZif magic, or an unknown version
  kBadCounts,  // counts the format does not allow, or bytes beyond them
  kTooLarge,   // beyond kMostBytes or the table's capacity
  kBadData,    // an index out of range, times out of order, a bad type
  kBadFooter,  // a footer that is not a rule the reader answers
};
// Reads a whole TZif file of `size` bytes.
ReadResult ReadTzif(const unsigned char* bytes, size_t size, Zone* zone);

// A zone of the rule alone.
void ZoneOfRule(const Rule& rule, Zone* zone);

// The local time type at an instant, and the stretch [from, until) around
// it over which it holds: from is the last change to it, until the next
// change from it; kEarliest and kLatest when there is none within some 130
// years or more. Only changes of offset or flag count. False beyond 2^55
// seconds either side of 1970 (about a billion years): the C library fails
// a little further out, where the year no longer fits an int, and answers
// between the two are refused here, and asked of it.
struct Stretch {
  LocalType local;
  Time from, until;
};
bool StretchAt(const Zone& zone, Time instant, Stretch* stretch);

}  // namespace platform::posix::tzif
