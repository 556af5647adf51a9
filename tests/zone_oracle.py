#!/usr/bin/env python3
"""Writes what GetTimeZoneInformation should answer, for every zone of the
installed zone database, monthly from 2010 to 2037, at the last second
before and the first of every transition from 2010 (or --since YEAR) to
2038-01-19 03:14:07 UTC, and at that last instant.

The transitions, offsets and daylight flags come from zdump; Python's
zoneinfo, a zone file reader of its own, checks each offset. The answer
follows the rule, written here from its statement alone:

- the flag is the zone database's isdst, except that a flagged run is
  standard time when every unflagged run within a year of that run, at
  another offset, is higher than it (negative daylight time), and an
  unflagged run is daylight time when such a negative run at a lower offset
  begins within the year after it ends: decided for each run as a whole,
  and for a run longer than a year, for its part within a year of the
  instant;
- in daylight time the state is 2, Bias the standard offset next to it (the
  nearest unflagged stretch at another offset within the year, the next one
  first; for negative daylight time the negative stretch) and DaylightBias
  the difference; with none seen, an hour;
- in standard time Bias is the offset; the state is 1 when daylight time
  lies within the year (a flagged stretch at another offset, not negative;
  for negative daylight time, the unflagged one), with DaylightBias the
  difference to the nearest, the next one first; else 0, DaylightBias 0.

A stretch is within the year when it is in force at some instant from a
year before the instant to a year after it; a year is 365 days.

Usage: zone_oracle.py [--since YEAR] OUTPUT [ZONE...]   (default: every zone)
Each zone's block starts "Z name", then "instant state bias daylightBias".
"""

import calendar
import datetime
import os
import re
import subprocess
import sys
import time
import zoneinfo

YEAR = 365 * 86400
LAST = 2**31 - 1
MONTHS = {m: i for i, m in enumerate(calendar.month_abbr) if m}
LINE = re.compile(r"^\S+\s+\w{3} (\w{3})\s+(\d+) (\d\d):(\d\d):(\d\d) (\d+) UT"
                  r" = .* isdst=(\d) gmtoff=(-?\d+)$")


def zones():
    names = []
    with open("/usr/share/zoneinfo/tzdata.zi") as data:
        for line in data:
            fields = line.split()
            if fields and fields[0] == "Z":
                names.append(fields[1])
            elif fields and fields[0] == "L":
                names.append(fields[2])
    return names


def runs_of(zone, since):
    """[(start, end, offset, isdst)], start None for the first, end None
    for the last; from a few years before `since` (the window's year)."""
    out = subprocess.run(["zdump", "-v", "-c", f"{since - 3},2041", zone],
                         capture_output=True, text=True, check=True).stdout
    changes = []
    first = None
    for line in out.splitlines():
        m = LINE.match(line)
        if not m:
            continue
        mon, day, hh, mm, ss, year, dst, off = m.groups()
        at = calendar.timegm((int(year), MONTHS[mon], int(day), int(hh),
                              int(mm), int(ss)))
        value = (int(off), dst == "1")
        if first is None:
            first = value  # the second before the first transition
        changes.append((at, value))
    if first is None:
        os.environ["TZ"] = zone
        time.tzset()
        local = time.localtime(calendar.timegm((2020, 1, 1, 0, 0, 0)))
        first = (local.tm_gmtoff, local.tm_isdst > 0)
    runs = [[None, None, first[0], first[1]]]
    # zdump prints each transition as its last second before, then its
    # first second: the first seconds start runs.
    for i in range(1, len(changes), 2):
        at, value = changes[i]
        if (runs[-1][2], runs[-1][3]) == value:
            continue  # only the abbreviation changed
        runs[-1][1] = at
        runs.append([at, None, value[0], value[1]])
    return [tuple(r) for r in runs]


def answer(runs, t):
    def start(r):
        return float("-inf") if r[0] is None else r[0]

    def end(r):
        return float("inf") if r[1] is None else r[1]

    cur = next(r for r in runs if start(r) <= t < end(r))
    off, dst = cur[2], cur[3]
    within = [r for r in runs if start(r) <= t + YEAR and end(r) > t - YEAR]
    after = sorted((r for r in within if start(r) > t), key=start)
    before = sorted((r for r in within if end(r) <= start(cur)),
                    key=start, reverse=True)

    def negative(run):
        # Of a run longer than that, its part within a year of the instant.
        low = max(start(run), t - YEAR) - YEAR
        high = min(end(run), t + YEAR) + YEAR
        std = [r[2] for r in runs if start(r) <= high and end(r) > low
               and not r[3] and r[2] != run[2]]
        return bool(std) and min(std) > run[2]

    def nearest(wanted):
        for r in after + before:
            if wanted(r):
                return r
        return None

    if dst:
        daylight = not negative(cur)
        std = nearest(lambda r: not r[3] and r[2] != off)
        other = std[2] if std else (off - 3600 if daylight else off)
    else:
        below = sorted((r for r in runs if start(r) > t
                        and start(r) <= min(end(cur), t + YEAR) + YEAR
                        and r[3]
                        and r[2] < off and negative(r)), key=start)
        daylight = bool(below)
        if daylight:
            other = below[0][2]
        else:
            d = nearest(lambda r: r[3] and r[2] != off and not negative(r))
            other = d[2] if d else off
    if daylight:
        return 2, -other // 60, -(off - other) // 60, off
    return (1 if other != off else 0), -off // 60, -(other - off) // 60, off


def instants(runs, since):
    out = {LAST}
    for year in range(2010, 2038):
        for month in range(1, 13):
            out.add(calendar.timegm((year, month, 15, 0, 0, 0)))
    low = calendar.timegm((since, 1, 1, 0, 0, 0))
    for r in runs:
        if r[0] is not None and low <= r[0] <= LAST:
            out.add(r[0] - 1)
            out.add(r[0])
    return sorted(t for t in out if t <= LAST)


def main():
    args = sys.argv[1:]
    since = 2010
    if args[:1] == ["--since"]:
        since = int(args[1])
        args = args[2:]
    target = args[0]
    names = args[1:] or zones()
    mismatches = 0
    with open(target + ".part", "w") as output:
        for zone in names:
            runs = runs_of(zone, min(since, 2010))
            info = zoneinfo.ZoneInfo(zone) if not zone.startswith("/") \
                else zoneinfo.ZoneInfo.from_file(open(zone, "rb"))
            output.write(f"Z {zone}\n")
            for t in instants(runs, since):
                state, bias, daylight_bias, off = answer(runs, t)
                moment = datetime.datetime.fromtimestamp(t, info)
                if moment.utcoffset().total_seconds() != off:
                    mismatches += 1
                    print(f"{zone} {t}: zdump {off}, zoneinfo "
                          f"{moment.utcoffset()}", file=sys.stderr)
                output.write(f"{t} {state} {bias} {daylight_bias}\n")
    if mismatches:
        sys.exit(f"zdump and zoneinfo differ at {mismatches} instants")
    os.replace(target + ".part", target)


if __name__ == "__main__":
    main()
