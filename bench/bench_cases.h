// What the benchmarks time: each LocaleInfo method called through its
// registered entry, paired with the platform calls it makes, made directly
// (its floor). The methods come from a loaded plugin file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/plugin_abi.h"

namespace bench {

struct Pair {
  std::string name;
  std::function<void()> method;
  std::function<void()> floor;  // empty: the method asks the platform nothing
  bool localeText;  // a locale-text method: a 1.05x goal, else 1.10x
  // Natively, the C library's own calls behind the answer, made directly
  // and with the same builder call: nl_langinfo_l on a locale made once and
  // strlen, or tzset and localtime_r. Empty on Windows, and for the names.
  std::function<void()> raw;
};

// Loads the plugin built beside this program and enters it with a host
// whose string builder only takes the bytes. False, with the reason in
// *error, when that fails.
bool EnterPlugin(std::string* error);

// The fifteen methods (the numbered ones with a typical argument) and their
// floors; EnterPlugin first.
std::vector<Pair> Pairs();

// One call of every method in turn: the mixed load the thread benchmarks
// run; and one call of every floor in turn, the same load made directly.
void CallEveryMethod();
void CallEveryFloor();
// One call of each locale-text method: the load whose platform queries do
// not serialize in the C library.
void CallEveryLocaleText();

// Nanoseconds per call of a pair's method and of its floor (0: no floor).
struct Timing {
  std::string name;
  double method;
  double floor;
  bool localeText;
  double raw = 0;  // 0: no raw floor
};
// Calls per second of the mixed load on this many threads, through the
// plugin and made directly.
struct Throughput {
  int threads;
  double callsPerSecond;
  double floorCallsPerSecond;
  double localeTextCallsPerSecond;
};

// The tables docs/benchmarks.md shows: the ratio of each method to its
// floor against its goal, and throughput against linear scaling.
void PrintTables(const std::vector<Timing>& timings,
                 const std::vector<Throughput>& throughput);

}  // namespace bench
