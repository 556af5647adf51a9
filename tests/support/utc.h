// An instant given in UTC, for the zone tests.
#pragma once

#include <time.h>

inline time_t Utc(int year, int month, int day, int hour = 12, int minute = 0,
                  int second = 0) {
  tm date = {};
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  date.tm_hour = hour;
  date.tm_min = minute;
  date.tm_sec = second;
  return timegm(&date);
}
