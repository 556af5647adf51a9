// libFuzzer target: any bytes as a zone file for the TZif reader and as a
// TZ value for the rule parser. Each gives an answer or a refusal, never a
// read outside the input (the sanitizers see to that); an answer must hold
// together: indices in range, times in order, and at every instant looked
// at a stretch that holds the instant, whose every instant has its type,
// ended by real changes.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/posix/tzif.h"

namespace {

namespace tzif = platform::posix::tzif;

void Check(bool condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "broken: %s\n", what);
    abort();
  }
}

tzif::Time TimeAt(const uint8_t* data, size_t size, size_t at) {
  uint64_t t = 0;
  for (size_t i = 0; i < 8; ++i) {
    t = t << 8 | (at + i < size ? data[at + i] : 0);
  }
  return static_cast<tzif::Time>(t);
}

void CheckStretch(const tzif::Zone& zone, tzif::Time instant) {
  tzif::Stretch stretch;
  if (!tzif::StretchAt(zone, instant, &stretch)) return;
  Check(stretch.from <= instant && instant < stretch.until, "holds instant");
  tzif::Stretch other;
  if (stretch.from != tzif::kEarliest) {
    Check(tzif::StretchAt(zone, stretch.from, &other) &&
              other.local == stretch.local,
          "same type at the start");
    Check(!tzif::StretchAt(zone, stretch.from - 1, &other) ||
              other.local != stretch.local,
          "a change at the start");
  }
  if (stretch.until != tzif::kLatest) {
    Check(tzif::StretchAt(zone, stretch.until - 1, &other) &&
              other.local == stretch.local,
          "same type at the end");
    Check(!tzif::StretchAt(zone, stretch.until, &other) ||
              other.local != stretch.local,
          "a change at the end");
  }
}

void CheckZone(const tzif::Zone& zone, const uint8_t* data, size_t size) {
  Check(zone.transitionCount >= 0 &&
            zone.transitionCount <= tzif::kMostTransitions,
        "transition count");
  Check(zone.typeCount > 0 && zone.typeCount <= tzif::kMostTypes, "type count");
  for (int32_t i = 0; i < zone.transitionCount; ++i) {
    Check(zone.typeOf[i] < zone.typeCount, "type index");
    Check(i == 0 || zone.transitions[i - 1] < zone.transitions[i], "order");
  }
  for (size_t at = 0; at < 64; at += 8) {
    CheckStretch(zone, TimeAt(data, size, size > at ? size - 8 - at : 0) >> 8);
  }
  for (int32_t i = 0; i < zone.transitionCount && i < 16; ++i) {
    CheckStretch(zone, zone.transitions[i] - 1);
    CheckStretch(zone, zone.transitions[i]);
  }
  if (zone.transitionCount > 0) {
    const tzif::Time last = zone.transitions[zone.transitionCount - 1];
    for (tzif::Time t = last; t < last + 3 * 366 * 86400; t += 97 * 86400) {
      CheckStretch(zone, t);
    }
  }
}

tzif::Zone gZone;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (tzif::ReadTzif(data, size, &gZone) == tzif::ReadResult::kRead) {
    CheckZone(gZone, data, size);
  }
  tzif::Rule rule;
  const tzif::ParseResult parsed =
      tzif::ParseRule(reinterpret_cast<const char*>(data), size, &rule);
  if (parsed == tzif::ParseResult::kRule) {
    tzif::ZoneOfRule(rule, &gZone);
    CheckZone(gZone, data, size);
    for (tzif::Time t = -3 * 366 * 86400; t < 3 * 366 * 86400;
         t += 53 * 86400) {
      CheckStretch(gZone, t);
    }
  }
  return 0;
}
