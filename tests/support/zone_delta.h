// What LocationGMTDelta and LocationDlsFlag make of a zone answer: the
// state the platform returned and the biases it filled in. Written again
// here, apart from the library's own, so that the tests check that rule
// instead of sharing it.
#pragma once

#include "platform/platform.h"

// Seconds east of UTC.
inline long DeltaOf(platform::DWORD state, long bias, long standardBias,
                    long daylightBias) {
  return -60 * (bias + (state == platform::kTimeZoneIdDaylight   ? daylightBias
                        : state == platform::kTimeZoneIdStandard ? standardBias
                                                                 : 0));
}
inline long DeltaOf(platform::DWORD state,
                    const platform::TimeZoneInformation& zone) {
  return DeltaOf(state, zone.Bias, zone.StandardBias, zone.DaylightBias);
}

// Whether daylight time is in force.
inline bool FlagOf(platform::DWORD state, long daylightBias) {
  return state == platform::kTimeZoneIdDaylight && daylightBias != 0;
}
inline bool FlagOf(platform::DWORD state,
                   const platform::TimeZoneInformation& zone) {
  return FlagOf(state, zone.DaylightBias);
}
