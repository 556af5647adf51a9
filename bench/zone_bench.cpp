// The native zone answer's cost in every zone of the installed database:
// the first call after TZ names the zone (its file read; each zone's median
// over five rounds of all zones), made afresh (the kept answer missed, the
// zone kept), given from the kept answer, and the C library's own
// localtime_r for the same instant, all in this process;
// then the kept answer against the C library's tzset + time + localtime_r,
// per call in alternating rounds on one thread and in wall-clock throughput
// on 1, 2, 4 and 8 threads, with TZ set and with TZ unset (/etc/localtime).
// Prints the median and the worst over the zones. With --brief, a few calls per
// zone and a few milliseconds per thread count: a check that the benchmark
// runs, whose figures mean nothing.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/posix_platform.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> Zones() {
  std::vector<std::string> zones;
  FILE* data = fopen("/usr/share/zoneinfo/tzdata.zi", "r");
  if (!data) return zones;
  char line[512], name[256];
  while (fgets(line, sizeof line, data)) {
    if (line[0] == 'Z' && sscanf(line + 2, "%255s", name) == 1) {
      zones.push_back(name);
    } else if (line[0] == 'L' && sscanf(line + 2, "%*s %255s", name) == 1) {
      zones.push_back(name);
    }
  }
  fclose(data);
  return zones;
}

// Nanoseconds per call of `call(i)` over `count` calls.
template <typename Call>
double PerCall(int count, Call call) {
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) call(i);
  return std::chrono::duration<double, std::nano>(Clock::now() - start)
             .count() /
         count;
}

void Floor(time_t instant) {
  tm local;
  localtime_r(&instant, &local);
  volatile long offset = local.tm_gmtoff;
  (void)offset;
}

void Kept(time_t instant) {
  platform::TimeZoneInformation info;
  volatile platform::DWORD state = platform::posix::ZoneAt(instant, &info);
  (void)state;
}

struct Cost {
  std::string zone;
  double first, cold, kept, floor;
};

// Calls per second of `call` on `threads` threads for about `span`: in
// wall-clock time, and in processor time (each thread's calls over the time
// it ran, summed), which a shared machine's other load does not move.
struct Rate {
  double wall, processor;
};
template <typename Call>
Rate Throughput(int threads, std::chrono::milliseconds span, Call call) {
  std::atomic<bool> stop{false};
  std::atomic<long> calls{0};
  std::vector<double> rates(static_cast<size_t>(threads));
  std::vector<std::thread> workers;
  const auto start = Clock::now();
  for (int i = 0; i < threads; ++i) {
    workers.emplace_back([&, i] {
      timespec begin, end;
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &begin);
      long mine = 0;
      while (!stop.load(std::memory_order_relaxed)) {
        for (int j = 0; j < 100; ++j) call();
        mine += 100;
      }
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
      const double ran = static_cast<double>(end.tv_sec - begin.tv_sec) +
                         static_cast<double>(end.tv_nsec - begin.tv_nsec) / 1e9;
      rates[static_cast<size_t>(i)] = static_cast<double>(mine) / ran;
      calls += mine;
    });
  }
  std::this_thread::sleep_for(span);
  stop = true;
  for (std::thread& worker : workers) worker.join();
  Rate rate{calls / std::chrono::duration<double>(Clock::now() - start).count(),
            0};
  for (const double r : rates) rate.processor += r;
  return rate;
}

}  // namespace

int main(int argc, char** argv) {
  const bool brief = argc == 2 && strcmp(argv[1], "--brief") == 0;
  if (argc > 1 && !brief) {
    fprintf(stderr, "usage: zone_bench [--brief]\n");
    return 2;
  }
  // Calls per zone made afresh and from the kept answer, and each thread
  // count's span.
  const int cold = brief ? 20 : 200, calls = brief ? 200 : 20000;
  const std::chrono::milliseconds span(brief ? 5 : 200);
  const time_t now = time(nullptr);
  // Instants 37 days apart, more than a kept answer spans: every call in
  // turn makes its answer afresh.
  std::vector<time_t> apart;
  for (int i = 0; i < 20; ++i) apart.push_back(now + i * 37 * 86400L);
  // The first call in each zone, over rounds of every zone in turn (more
  // zones than are kept, so each is read anew): each zone's median.
  const std::vector<std::string> zones = Zones();
  const int rounds = brief ? 1 : 5;
  std::vector<std::vector<double>> firsts(zones.size());
  for (int round = 0; round < rounds; ++round) {
    for (size_t z = 0; z < zones.size(); ++z) {
      setenv("TZ", zones[z].c_str(), 1);
      firsts[z].push_back(PerCall(1, [&](int) { Kept(now); }));
    }
  }
  std::vector<Cost> costs;
  for (size_t z = 0; z < zones.size(); ++z) {
    const std::string& zone = zones[z];
    setenv("TZ", zone.c_str(), 1);
    tzset();
    Cost cost{zone, 0, 0, 0, 0};
    std::sort(firsts[z].begin(), firsts[z].end());
    cost.first = firsts[z][firsts[z].size() / 2];
    Kept(now);
    cost.cold = PerCall(cold, [&](int i) { Kept(apart[i % apart.size()]); });
    Kept(now);
    cost.kept = PerCall(calls, [&](int) { Kept(now); });
    cost.floor = PerCall(calls, [&](int) { Floor(now); });
    costs.push_back(cost);
  }
  if (costs.empty()) {
    fprintf(stderr, "zone_bench: no zones in /usr/share/zoneinfo/tzdata.zi\n");
    return 1;
  }
  const auto report = [&](const char* what, double Cost::*field) {
    std::sort(costs.begin(), costs.end(), [&](const Cost& a, const Cost& b) {
      return a.*field < b.*field;
    });
    printf("| %s | %.0f | %.0f (%s) |\n", what, costs[costs.size() / 2].*field,
           costs.back().*field, costs.back().zone.c_str());
  };
  printf("%zu zones, ns per call\n\n| call | median | worst (zone) |\n",
         costs.size());
  printf("|---|---:|---|\n");
  report("first call in the zone (file read), median of 5", &Cost::first);
  report("made afresh (kept answer missed)", &Cost::cold);
  report("from the kept answer", &Cost::kept);
  report("localtime_r alone (floor)", &Cost::floor);

  const char* tz = getenv("LOCALEINFO_BENCH_TZ");
  const std::string named = tz ? tz : "Europe/Berlin";
  // TZ the named zone, or unset; the C library told.
  const auto useTz = [&](bool set) {
    if (set) {
      setenv("TZ", named.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  };
  // As GetTimeZoneInformation calls it: one time() for the instant and
  // the second the zone file is looked at in.
  const auto kept = [] {
    const time_t now = time(nullptr);
    platform::TimeZoneInformation info;
    volatile platform::DWORD state = platform::posix::ZoneAt(now, &info, now);
    (void)state;
  };
  const auto library = [] {
    tzset();
    Floor(time(nullptr));
  };
  // Per call, one thread, in alternating rounds of about a millisecond,
  // so that both see the same moments of a shared machine.
  const int alternations = brief ? 3 : 101;
  const long roundCalls = brief ? 100 : 20000;
  printf("\nOne thread, alternating rounds (median of %d)\n\n", alternations);
  printf(
      "| TZ | time + kept answer, ns | tzset + time + localtime_r, ns | "
      "ratio |\n|---|---:|---:|---:|\n");
  for (const bool set : {true, false}) {
    useTz(set);
    std::vector<double> ours, theirs, ratios;
    for (int round = 0; round < alternations; ++round) {
      ours.push_back(
          PerCall(static_cast<int>(roundCalls), [&](int) { kept(); }));
      theirs.push_back(
          PerCall(static_cast<int>(roundCalls), [&](int) { library(); }));
      ratios.push_back(ours.back() / theirs.back());
    }
    const auto median = [](std::vector<double> values) {
      std::sort(values.begin(), values.end());
      return values[values.size() / 2];
    };
    printf("| %s | %.1f | %.1f | %.2f |\n", set ? named.c_str() : "unset",
           median(ours), median(theirs), median(ratios));
  }
  for (const bool set : {true, false}) {
    useTz(set);
    printf("\nTZ %s, calls per second\n\n", set ? named.c_str() : "unset");
    printf(
        "| threads | time + kept answer | of linear | of linear, processor "
        "time | tzset + time + localtime_r | of linear | of linear, "
        "processor time |\n");
    printf("|---:|---:|---:|---:|---:|---:|---:|\n");
    // A round first, so that one thread's figure is not the cold start's.
    Throughput(1, span, kept);
    Throughput(1, span, library);
    Rate kept1{}, floor1{};
    for (const int threads : {1, 2, 4, 8}) {
      const Rate ours = Throughput(threads, span, kept);
      const Rate theirs = Throughput(threads, span, library);
      if (threads == 1) kept1 = ours, floor1 = theirs;
      printf("| %d | %.0f | %.2f | %.2f | %.0f | %.2f | %.2f |\n", threads,
             ours.wall, ours.wall / (kept1.wall * threads),
             ours.processor / (kept1.processor * threads), theirs.wall,
             theirs.wall / (floor1.wall * threads),
             theirs.processor / (floor1.processor * threads));
    }
  }
  return 0;
}
