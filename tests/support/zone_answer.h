// A zone answer as the tests compare it, from the POSIX layer's ZoneAt, or
// made from localtime_r alone, or made afresh; and what LocationGMTDelta
// and LocationDlsFlag make of it.
#pragma once

#include <time.h>

#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/posix/posix_platform.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/zone_delta.h"

namespace zone_answer {

using platform::DWORD;
using platform::TimeZoneInformation;

struct Zone {
  DWORD state;
  long bias, standardBias, daylightBias;
  bool operator==(const Zone& o) const {
    return std::tie(state, bias, standardBias, daylightBias) ==
           std::tie(o.state, o.bias, o.standardBias, o.daylightBias);
  }
};
inline std::ostream& operator<<(std::ostream& out, const Zone& z) {
  return out << "state " << z.state << " Bias " << z.bias << " StandardBias "
             << z.standardBias << " DaylightBias " << z.daylightBias;
}

inline Zone At(time_t instant) {
  TimeZoneInformation info;
  const DWORD state = platform::posix::ZoneAt(instant, &info);
  return {state, info.Bias, info.StandardBias, info.DaylightBias};
}

// The same answer made from the C library's localtime_r alone.
inline Zone FromCLibraryAt(time_t instant) {
  TimeZoneInformation info;
  const DWORD state = platform::posix::ZoneAtFromCLibrary(instant, &info);
  return {state, info.Bias, info.StandardBias, info.DaylightBias};
}

// What LocationGMTDelta and LocationDlsFlag make of an answer, beside the
// rule's own forms for the platform's.
using ::DeltaOf;
using ::FlagOf;
inline long DeltaOf(const Zone& z) {
  return DeltaOf(z.state, z.bias, z.standardBias, z.daylightBias);
}
inline bool FlagOf(const Zone& z) { return FlagOf(z.state, z.daylightBias); }

// The answer made afresh: another zone's answer first, so nothing kept
// for this one can serve.
inline Zone FreshAt(ScopedEnvironment* tz, const std::string& zone,
                    time_t instant) {
  tz->Set("TZ", "UTC0");
  At(instant);
  tz->Set("TZ", zone);
  return At(instant);
}

// Each change of offset or flag in [from, to), found hourly then to the
// second.
inline std::vector<time_t> ChangesOf(time_t from, time_t to) {
  std::vector<time_t> changes;
  const auto key = [](time_t t) {
    tm local;
    localtime_r(&t, &local);
    return std::make_pair(local.tm_gmtoff, local.tm_isdst);
  };
  for (time_t t = from; t + 3600 <= to; t += 3600) {
    if (key(t) == key(t + 3600)) continue;
    time_t low = t, high = t + 3600;
    while (high - low > 1) {
      const time_t middle = low + (high - low) / 2;
      (key(middle) == key(t) ? low : high) = middle;
    }
    changes.push_back(high);
  }
  return changes;
}

}  // namespace zone_answer

using namespace zone_answer;  // NOLINT(google-build-using-namespace): the
                              // tests' vocabulary
