// The TZif reader and the TZ rule parser (see tzif.h).
#include "platform/posix/tzif.h"

#include <string.h>

namespace platform::posix::tzif {
namespace {

constexpr Time kDay = 86400;
// The instants answered: the C library's broken-down year is an int, and
// this stays well inside it (about a billion years either side).
constexpr Time kReach = Time{1} << 55;

// --- The calendar ---

bool IsLeap(int64_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Days since 1970-01-01 of the first day of a year (proleptic Gregorian).
int64_t DaysToYear(int64_t year) {
  const int64_t y = year - 1;
  const auto floorDiv = [](int64_t a, int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
  };
  return (year - 1970) * 365 + (floorDiv(y, 4) - 492) -
         (floorDiv(y, 100) - 19) + (floorDiv(y, 400) - 4);
}

Time YearStart(int64_t year) { return DaysToYear(year) * kDay; }

// The UTC year of an instant within kReach.
int64_t YearOf(Time instant) {
  int64_t day = instant / kDay - (instant % kDay < 0 ? 1 : 0);
  // An estimate, then corrected: 146097 days in 400 years.
  int64_t year = 1970 + day * 400 / 146097;
  while (DaysToYear(year) > day) --year;
  while (DaysToYear(year + 1) <= day) ++year;
  return year;
}

// Days before each month, in a common and a leap year, and the year's end.
constexpr uint16_t kMonthDays[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

// When a change falls in a year, in UTC, for a clock at `offset` before
// it: as the C library counts it, from the year's first day, or from
// 1970's for a year up to 1970, and with its weekday formula.
Time ChangeIn(const Change& change, int64_t year, int32_t offset) {
  Time t = year > 1970 ? YearStart(year) : 0;
  const int leap = IsLeap(year) ? 1 : 0;
  switch (change.kind) {
    case Change::kJulian:
      t += (change.day - 1) * kDay;
      if (change.day >= 60 && leap) t += kDay;
      break;
    case Change::kZeroBased:
      t += change.day * kDay;
      break;
    case Change::kMonthWeekDay: {
      const uint16_t* days = &kMonthDays[leap][change.month];
      t += days[-1] * kDay;
      // The weekday of the month's first day.
      const int64_t m1 = (change.month + 9) % 12 + 1;
      const int64_t yy0 = change.month <= 2 ? year - 1 : year;
      const int64_t yy1 = yy0 / 100;
      const int64_t yy2 = yy0 % 100;
      int64_t dow =
          ((26 * m1 - 2) / 10 + 1 + yy2 + yy2 / 4 + yy1 / 4 - 2 * yy1) % 7;
      if (dow < 0) dow += 7;
      int64_t d = change.day - dow;
      if (d < 0) d += 7;
      for (int i = 1; i < change.week; ++i) {
        if (d + 7 >= days[0] - days[-1]) break;
        d += 7;
      }
      t += d * kDay;
      break;
    }
  }
  return t - offset + change.seconds;
}

// --- The rule ---

// The rule's type at an instant.
LocalType RuleAt(const Rule& rule, Time instant) {
  if (!rule.hasDaylight) return rule.standard;
  const int64_t year = YearOf(instant);
  const Time start = ChangeIn(rule.start, year, rule.standard.offset);
  const Time end = ChangeIn(rule.end, year, rule.daylight.offset);
  const bool daylight = start > end ? (instant < end || instant >= start)
                                    : (instant >= start && instant < end);
  return daylight ? rule.daylight : rule.standard;
}

// The instants at which the rule's answer may change: each year's start
// (the changes are the year's own), and the year's two changes that fall
// within it. The nearest after an instant, or at or before it.
Time RuleNext(const Rule& rule, Time instant) {
  if (!rule.hasDaylight) return kLatest;
  const int64_t year = YearOf(instant);
  const Time begin = YearStart(year);
  Time next = YearStart(year + 1);
  const auto consider = [&](Time change) {
    if (change >= begin && change > instant && change < next) next = change;
  };
  consider(ChangeIn(rule.start, year, rule.standard.offset));
  consider(ChangeIn(rule.end, year, rule.daylight.offset));
  return next;
}
Time RulePrevious(const Rule& rule, Time instant) {
  if (!rule.hasDaylight) return kEarliest;
  const int64_t year = YearOf(instant);
  const Time end = YearStart(year + 1);
  Time previous = YearStart(year);
  const auto consider = [&](Time change) {
    if (change < end && change <= instant && change > previous) {
      previous = change;
    }
  };
  consider(ChangeIn(rule.start, year, rule.standard.offset));
  consider(ChangeIn(rule.end, year, rule.daylight.offset));
  return previous;
}

// --- The parser ---

class Text {
 public:
  Text(const char* text, size_t length) : at_(text), end_(text + length) {}
  bool done() const { return at_ == end_; }
  char peek() const { return at_ < end_ ? *at_ : '\0'; }
  char peekAfter() const { return at_ + 1 < end_ ? at_[1] : '\0'; }
  void skip() { ++at_; }
  const char* at() const { return at_; }
  void reset(const char* at) { at_ = at; }

  // Decimal digits, at least one, as an unsigned number up to `most`.
  bool Number(uint32_t most, uint32_t* value) {
    if (!IsDigit(peek())) return false;
    uint32_t n = 0;
    while (IsDigit(peek())) {
      n = n * 10 + static_cast<uint32_t>(peek() - '0');
      if (n > most) return false;
      skip();
    }
    *value = n;
    return true;
  }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  static bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  }

 private:
  const char* at_;
  const char* end_;
};

// A zone name: three letters or more, or <three or more of letters,
// digits, + and -> quoted.
bool SkipName(Text* text) {
  const char* start = text->at();
  while (Text::IsAlpha(text->peek())) text->skip();
  if (text->at() - start >= 3) return true;
  text->reset(start);
  if (text->peek() != '<') return false;
  text->skip();
  const char* inner = text->at();
  for (char c = text->peek();
       Text::IsAlpha(c) || Text::IsDigit(c) || c == '+' || c == '-';
       c = text->peek()) {
    text->skip();
  }
  if (text->peek() != '>' || text->at() - inner < 3) return false;
  text->skip();
  return true;
}

// hh[:mm[:ss]]: the seconds. Hours beyond `mostHours`, and minutes and
// seconds beyond 59, are those bounds when `clamp` (as the C library reads
// an offset) and kBad otherwise; kBad too for no number. kUnmodelled for
// what the C library's sscanf reads in its own way: a ':' not followed by
// a digit (it leaves the ':' unread, or reads blanks and a sign after it),
// and a number beyond an unsigned short (it keeps the number's low 16
// bits).
enum class Read { kGood, kBad, kUnmodelled };
Read ReadClock(Text* text, uint32_t mostHours, bool clamp, int32_t* seconds) {
  uint32_t parts[3] = {0, 0, 0};
  const uint32_t most[3] = {mostHours, 59, 59};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (text->peek() != ':') break;
      if (!Text::IsDigit(text->peekAfter())) return Read::kUnmodelled;
      text->skip();
    }
    if (!Text::IsDigit(text->peek())) return Read::kBad;
    if (!text->Number(65535, &parts[i])) return Read::kUnmodelled;
    if (parts[i] > most[i]) {
      if (!clamp) return Read::kBad;
      parts[i] = most[i];
    }
  }
  *seconds = static_cast<int32_t>(parts[0] * 3600 + parts[1] * 60 + parts[2]);
  return Read::kGood;
}

// [+-]clock, west of UTC positive: the offset east of it. After a sign the
// C library's sscanf takes blanks and a second sign too: kUnmodelled.
Read ReadOffset(Text* text, int32_t* offset) {
  int32_t sign = -1;
  if (text->peek() == '+' || text->peek() == '-') {
    sign = text->peek() == '-' ? 1 : -1;
    text->skip();
    if (!Text::IsDigit(text->peek())) return Read::kUnmodelled;
  }
  int32_t seconds;
  const Read read = ReadClock(text, 24, true, &seconds);
  if (read == Read::kGood) *offset = sign * seconds;
  return read;
}

// ,date[/time]: Jn, n or Mm.w.d, and the time of day (two o'clock when
// none is given).
bool ReadChange(Text* text, Change* change) {
  if (text->peek() != ',') return false;
  text->skip();
  uint32_t value;
  if (text->peek() == 'J') {
    text->skip();
    change->kind = Change::kJulian;
    if (!text->Number(365, &value) || value == 0) return false;
    change->day = static_cast<uint16_t>(value);
  } else if (text->peek() == 'M') {
    text->skip();
    change->kind = Change::kMonthWeekDay;
    uint32_t month, week, day;
    if (!text->Number(12, &month) || month == 0 || text->peek() != '.') {
      return false;
    }
    text->skip();
    if (!text->Number(5, &week) || week == 0 || text->peek() != '.') {
      return false;
    }
    text->skip();
    if (!text->Number(6, &day)) return false;
    change->month = static_cast<uint8_t>(month);
    change->week = static_cast<uint8_t>(week);
    change->day = static_cast<uint16_t>(day);
  } else {
    change->kind = Change::kZeroBased;
    if (!text->Number(365, &value)) return false;
    change->day = static_cast<uint16_t>(value);
  }
  change->seconds = 2 * 3600;
  if (text->peek() == '/') {
    text->skip();
    int32_t sign = 1;
    if (text->peek() == '-') {
      sign = -1;
      text->skip();
    }
    int32_t seconds;
    if (ReadClock(text, 167, false, &seconds) != Read::kGood) return false;
    change->seconds = sign * seconds;
  }
  return true;
}

}  // namespace

ParseResult ParseRule(const char* text, size_t length, Rule* rule) {
  *rule = Rule{};
  // The C library reads a rule up to its first NUL.
  const void* nul = memchr(text, '\0', length);
  Text rest(
      text,
      nul ? static_cast<size_t>(static_cast<const char*>(nul) - text) : length);
  if (!SkipName(&rest)) return ParseResult::kUtc;
  const Read standard = ReadOffset(&rest, &rule->standard.offset);
  if (standard == Read::kBad) return ParseResult::kUtc;
  if (standard == Read::kUnmodelled) return ParseResult::kRefused;
  rule->daylight = rule->standard;
  if (rest.done()) return ParseResult::kRule;
  if (!SkipName(&rest)) return ParseResult::kRefused;
  rule->daylight.isdst = true;
  rule->hasDaylight = true;
  if (rest.peek() == ',') {
    rule->daylight.offset = rule->standard.offset + 3600;
  } else if (ReadOffset(&rest, &rule->daylight.offset) != Read::kGood) {
    return ParseResult::kRefused;
  }
  // A rule with no changes takes them from a file of default rules: not
  // read here.
  if (!ReadChange(&rest, &rule->start) || !ReadChange(&rest, &rule->end)) {
    return ParseResult::kRefused;
  }
  // The C library reads no further than the second change; what follows
  // a comma there is not looked at.
  if (!rest.done() && rest.peek() != ',') return ParseResult::kRefused;
  return ParseResult::kRule;
}

namespace {

// --- The file ---

uint32_t Be32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}
int64_t Be64(const unsigned char* p) {
  return static_cast<int64_t>(static_cast<uint64_t>(Be32(p)) << 32 |
                              Be32(p + 4));
}

constexpr size_t kHeader = 44;

struct Counts {
  uint32_t isut, isstd, leap, time, type, chars;
};

Counts CountsOf(const unsigned char* header) {
  return {Be32(header + 20), Be32(header + 24), Be32(header + 28),
          Be32(header + 32), Be32(header + 36), Be32(header + 40)};
}

// The bytes of a data block whose times take `width` bytes; zero when the
// counts are not the format's.
uint64_t BlockBytes(const Counts& c, uint64_t width) {
  if (c.type == 0 || c.chars == 0) return 0;
  if ((c.isut != 0 && c.isut != c.type) ||
      (c.isstd != 0 && c.isstd != c.type)) {
    return 0;
  }
  return c.time * (width + 1) + c.type * uint64_t{6} + c.chars +
         c.leap * (width + 4) + c.isstd + c.isut;
}

ReadResult ReadBlock(const unsigned char* p, const Counts& c, size_t width,
                     Zone* zone) {
  if (c.time > static_cast<uint32_t>(kMostTransitions) ||
      c.type > static_cast<uint32_t>(kMostTypes)) {
    return ReadResult::kTooLarge;
  }
  zone->transitionCount = static_cast<int32_t>(c.time);
  zone->typeCount = static_cast<int32_t>(c.type);
  zone->leapCount = static_cast<int32_t>(c.leap);
  for (uint32_t i = 0; i < c.time; ++i, p += width) {
    const Time t = width == 8 ? Be64(p) : static_cast<int32_t>(Be32(p));
    if (i > 0 && t <= zone->transitions[i - 1]) return ReadResult::kBadData;
    zone->transitions[i] = t;
  }
  for (uint32_t i = 0; i < c.time; ++i, ++p) {
    if (*p >= c.type) return ReadResult::kBadData;
    zone->typeOf[i] = *p;
  }
  for (uint32_t i = 0; i < c.type; ++i, p += 6) {
    const int32_t offset = static_cast<int32_t>(Be32(p));
    if (offset < -kMostOffset || offset > kMostOffset || p[4] > 1 ||
        p[5] >= c.chars) {
      return ReadResult::kBadData;
    }
    zone->types[i] = {offset, p[4] == 1};
  }
  p += c.chars;
  Time previous = kEarliest;
  for (uint32_t i = 0; i < c.leap; ++i, p += width + 4) {
    const Time t = width == 8 ? Be64(p) : static_cast<int32_t>(Be32(p));
    if (i > 0 && t <= previous) return ReadResult::kBadData;
    previous = t;
  }
  for (uint32_t i = 0; i < c.isstd + c.isut; ++i, ++p) {
    if (*p > 1) return ReadResult::kBadData;
  }
  return ReadResult::kRead;
}

}  // namespace

ReadResult ReadTzif(const unsigned char* bytes, size_t size, Zone* zone) {
  zone->transitionCount = zone->typeCount = zone->leapCount = 0;
  zone->ruleOnly = zone->hasRule = false;
  zone->rule = Rule{};
  if (size > kMostBytes) return ReadResult::kTooLarge;
  if (size < kHeader) return ReadResult::kShort;
  if (bytes[0] != 'T' || bytes[1] != 'Z' || bytes[2] != 'i' ||
      bytes[3] != 'f') {
    return ReadResult::kNotTzif;
  }
  const unsigned char version = bytes[4];
  if (version != 0 && (version < '2' || version > '4')) {
    return ReadResult::kNotTzif;
  }
  const Counts first = CountsOf(bytes);
  const uint64_t firstBytes = BlockBytes(first, 4);
  if (firstBytes == 0) return ReadResult::kBadCounts;
  if (kHeader + firstBytes > size) return ReadResult::kShort;
  if (version == 0) {
    if (kHeader + firstBytes != size) return ReadResult::kBadCounts;
    return ReadBlock(bytes + kHeader, first, 4, zone);
  }
  // Version 2 on: a second header and block of 64-bit times, and the
  // footer between two newlines.
  const size_t second = kHeader + static_cast<size_t>(firstBytes);
  if (second + kHeader > size) return ReadResult::kShort;
  const unsigned char* header = bytes + second;
  if (header[0] != 'T' || header[1] != 'Z' || header[2] != 'i' ||
      header[3] != 'f' || header[4] != version) {
    return ReadResult::kNotTzif;
  }
  const Counts counts = CountsOf(header);
  const uint64_t blockBytes = BlockBytes(counts, 8);
  if (blockBytes == 0) return ReadResult::kBadCounts;
  if (second + kHeader + blockBytes + 2 > size) return ReadResult::kShort;
  const size_t footer = second + kHeader + static_cast<size_t>(blockBytes);
  if (bytes[footer] != '\n') return ReadResult::kBadCounts;
  size_t close = footer + 1;
  while (close < size && bytes[close] != '\n') ++close;
  if (close == size) return ReadResult::kShort;
  if (close + 1 != size) return ReadResult::kBadCounts;
  const ReadResult read = ReadBlock(header + kHeader, counts, 8, zone);
  if (read != ReadResult::kRead) return read;
  const size_t ruleBytes = close - footer - 1;
  if (ruleBytes == 0) return ReadResult::kRead;
  if (ruleBytes > kMostRuleBytes) return ReadResult::kBadFooter;
  const ParseResult parsed =
      ParseRule(reinterpret_cast<const char*>(bytes + footer + 1), ruleBytes,
                &zone->rule);
  if (parsed == ParseResult::kRefused) return ReadResult::kBadFooter;
  if (parsed == ParseResult::kUtc) zone->rule = Rule{};
  zone->hasRule = true;
  return ReadResult::kRead;
}

void ZoneOfRule(const Rule& rule, Zone* zone) {
  zone->transitionCount = 0;
  zone->typeCount = 1;
  zone->leapCount = 0;
  zone->types[0] = rule.standard;
  zone->ruleOnly = zone->hasRule = true;
  zone->rule = rule;
}

namespace {

// The zone's answer at an instant, and the instants where it may change
// (each transition, and in the rule's part the rule's own).
class Changes {
 public:
  explicit Changes(const Zone& zone) : zone_(zone) {}

  LocalType At(Time instant) const {
    if (InRule(instant)) return RuleAt(zone_.rule, instant);
    const int32_t i = Last(instant);
    if (i < 0) return FirstStandard();
    return zone_.types[zone_.typeOf[i]];
  }

  Time Next(Time instant) const {
    const int32_t n = zone_.transitionCount;
    if (n > 0 && instant < zone_.transitions[n - 1]) {
      return zone_.transitions[Last(instant) + 1];
    }
    if (!InRule(instant)) return kLatest;
    return RuleNext(zone_.rule, instant);
  }

  Time Previous(Time instant) const {
    const int32_t i = Last(instant);
    const Time transition = i < 0 ? kEarliest : zone_.transitions[i];
    if (!InRule(instant)) return transition;
    const Time change = RulePrevious(zone_.rule, instant);
    return change > transition ? change : transition;
  }

 private:
  // Whether the rule answers: everywhere for a rule alone, from the last
  // transition on for a file (a file without transitions answers its
  // first standard type throughout, as the C library does).
  bool InRule(Time instant) const {
    if (zone_.ruleOnly) return true;
    const int32_t n = zone_.transitionCount;
    return zone_.hasRule && n > 0 && instant >= zone_.transitions[n - 1];
  }
  // The last transition at or before the instant, -1 when none is.
  int32_t Last(Time instant) const {
    int32_t low = 0, high = zone_.transitionCount;  // the first after
    while (low < high) {
      const int32_t middle = low + (high - low) / 2;
      if (zone_.transitions[middle] <= instant) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    return low - 1;
  }
  // Before the first transition: the first type without the daylight
  // flag, or the first type when all have it.
  LocalType FirstStandard() const {
    for (int32_t i = 0; i < zone_.typeCount; ++i) {
      if (!zone_.types[i].isdst) return zone_.types[i];
    }
    return zone_.types[0];
  }

  const Zone& zone_;
};

// How many possible changes are passed over looking for a real one (a
// rule's year starts among them: at least 130 years; the C library's rule
// changes nothing before 1970). A stretch longer than that is taken as
// unbounded on that side.
constexpr int kMostSteps = 400;

}  // namespace

bool StretchAt(const Zone& zone, Time instant, Stretch* stretch) {
  if (instant < -kReach || instant > kReach || zone.typeCount == 0) {
    return false;
  }
  const Changes line(zone);
  const LocalType local = line.At(instant);
  Time until = line.Next(instant);
  for (int i = 0; until < kReach && line.At(until) == local; ++i) {
    until = i < kMostSteps ? line.Next(until) : kLatest;
  }
  if (until >= kReach) until = kLatest;
  Time from = line.Previous(instant);
  for (int i = 0; from > -kReach && line.At(from - 1) == local; ++i) {
    from = i < kMostSteps ? line.Previous(from - 1) : kEarliest;
  }
  if (from <= -kReach) from = kEarliest;
  stretch->local = local;
  stretch->from = from;
  stretch->until = until;
  return true;
}

}  // namespace platform::posix::tzif
