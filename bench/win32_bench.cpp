// The DLL under Wine (or Windows), timed with QueryPerformanceCounter: each
// method through its registered entry against its floor, as the median of
// seven interleaved rounds of about 50 ms, then the mixed load on 1, 2, 4
// and 8 threads for about half a second each. With --brief, one round of
// about a millisecond and a few milliseconds per thread count: a check that
// the benchmark runs, whose figures mean nothing.
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "bench/bench_cases.h"

namespace {

double Now() {
  static const double kTicksPerSecond = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart);
  }();
  LARGE_INTEGER ticks;
  QueryPerformanceCounter(&ticks);
  return static_cast<double>(ticks.QuadPart) / kTicksPerSecond;
}

// Nanoseconds per call over `calls` calls.
double Time(const std::function<void()>& call, long calls) {
  const double start = Now();
  for (long i = 0; i < calls; ++i) call();
  return (Now() - start) * 1e9 / static_cast<double>(calls);
}

// Enough calls for a round of about ten times `probe` nanoseconds.
long CallsPerRound(const std::function<void()>& call, double probe) {
  long calls = 16;
  while (Time(call, calls) * static_cast<double>(calls) < probe) calls *= 2;
  return calls * 10;
}

// Rounds of `load` per second on this many threads, for about `span`
// milliseconds.
double CallsPerSecond(int threads, DWORD span, void (*load)()) {
  std::atomic<bool> stop{false};
  std::atomic<long> rounds{0};
  std::vector<std::thread> workers;
  const double start = Now();
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      long done = 0;
      while (!stop.load(std::memory_order_relaxed)) {
        load();
        ++done;
      }
      rounds += done;
    });
  }
  Sleep(span);
  stop = true;
  for (std::thread& worker : workers) worker.join();
  return static_cast<double>(rounds.load()) / (Now() - start);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const bool brief = argc == 2 && strcmp(argv[1], "--brief") == 0;
  if (argc > 1 && !brief) {
    fprintf(stderr, "usage: methods_bench [--brief]\n");
    return 2;
  }
  const int rounds = brief ? 1 : 7;
  const double probe = brief ? 1e5 : 5e6;
  const DWORD span = brief ? 5 : 500;
  std::string error;
  if (!bench::EnterPlugin(&error)) {
    fprintf(stderr, "methods_bench: %s\n", error.c_str());
    return 1;
  }
  std::vector<bench::Timing> timings;
  for (const bench::Pair& pair : bench::Pairs()) {
    const long calls =
        CallsPerRound(pair.floor ? pair.floor : pair.method, probe);
    std::vector<double> method, floor;
    for (int round = 0; round < rounds; ++round) {
      method.push_back(Time(pair.method, calls));
      if (pair.floor) floor.push_back(Time(pair.floor, calls));
    }
    timings.push_back({pair.name, Median(method),
                       pair.floor ? Median(floor) : 0.0, pair.localeText});
    printf("%-20s %10.1f ns   floor %10.1f ns\n", pair.name.c_str(),
           timings.back().method, timings.back().floor);
  }
  const double kMethods = static_cast<double>(bench::Pairs().size());
  double localeTexts = 0;
  for (const bench::Pair& pair : bench::Pairs()) localeTexts += pair.localeText;
  std::vector<bench::Throughput> throughput;
  for (int threads : {1, 2, 4, 8}) {
    throughput.push_back(
        {threads,
         CallsPerSecond(threads, span, bench::CallEveryMethod) * kMethods,
         CallsPerSecond(threads, span, bench::CallEveryFloor) * kMethods,
         CallsPerSecond(threads, span, bench::CallEveryLocaleText) *
             localeTexts});
  }
  bench::PrintTables(timings, throughput);
  return 0;
}
