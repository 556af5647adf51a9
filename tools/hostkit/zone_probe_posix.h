// The POSIX oracle's zone: the offset and daylight flag localtime_r gives,
// with the zone database's negative daylight time found by probing the
// zone's runs around the instant, never by reading its file as the plugin's
// POSIX layer does (platform/posix/zone.cpp).
#pragma once

#include <time.h>

#include "host/plugin_abi.h"

namespace hostkit::posix {

// localtime_r's offset at `now`, and its daylight flag, except that the
// zone database's negative daylight time (Dublin's winter, Casablanca's
// Ramadan) is read the other way round, as Windows presents it; 0 and no
// daylight time when localtime_r has no answer.
void ZoneAt(time_t now, HostInteger* delta, bool* daylight);

}  // namespace hostkit::posix
