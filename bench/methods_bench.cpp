// Google Benchmark, natively: each method through its registered entry in
// the loaded LocaleInfo.so against its floor, then the mixed load on 1, 2, 4
// and 8 threads. Prints Google Benchmark's own report, then the tables.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_cases.h"

namespace {

// Keeps each run's time per iteration (and items per second) by name.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median") {
        continue;
      }
      nanoseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
      const auto items = run.counters.find("items_per_second");
      if (items != run.counters.end()) {
        perSecond[run.run_name.function_name + "/" +
                  std::to_string(run.threads)] = items->second;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> nanoseconds;
  std::map<std::string, double> perSecond;
};

// Nanoseconds per call of `call` over `calls` calls.
double Time(const std::function<void()>& call, long calls) {
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < calls; ++i) call();
  const std::chrono::duration<double, std::nano> spent =
      std::chrono::steady_clock::now() - start;
  return spent.count() / static_cast<double>(calls);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Each text and zone method against the C library's calls behind it, timed
// in alternating rounds of about a millisecond each, so that both see the
// same moments of a shared machine: the medians of each and of the rounds'
// ratios.
void PrintInterleaved(const std::vector<bench::Pair>& pairs) {
  constexpr int kRounds = 101;
  constexpr long kCalls = 50000;
  printf(
      "\n| method | ns per call | C library, ns | ratio, median of %d "
      "alternating rounds | goal |\n",
      kRounds);
  printf("|---|---:|---:|---:|---|\n");
  for (const bench::Pair& pair : pairs) {
    if (!pair.raw) continue;
    std::vector<double> method, raw, ratio;
    Time(pair.method, kCalls);  // warm both
    Time(pair.raw, kCalls);
    for (int round = 0; round < kRounds; ++round) {
      method.push_back(Time(pair.method, kCalls));
      raw.push_back(Time(pair.raw, kCalls));
      ratio.push_back(method.back() / raw.back());
    }
    const double median = Median(ratio);
    printf("| %s | %.1f | %.1f | %.2f | %s 1.50 |\n", pair.name.c_str(),
           Median(method), Median(raw), median,
           median <= 1.5 ? "met," : "missed,");
  }
}

// Calls per second of processor time of `call` on each of `threads`
// threads running at once, summed: the time each thread spends running,
// not waiting for a processor, so that what the calls contend for shows
// and the shared machine's other load does not.
double CallsPerSecond(const std::function<void()>& call, int threads,
                      long calls) {
  std::atomic<int> waiting{threads};
  std::vector<std::thread> workers;
  std::vector<double> rate(static_cast<size_t>(threads));
  const auto work = [&](int index) {
    waiting.fetch_sub(1);
    while (waiting.load() > 0) {
    }
    timespec start, end;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    for (long i = 0; i < calls; ++i) call();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    const double seconds =
        static_cast<double>(end.tv_sec - start.tv_sec) +
        static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e9;
    rate[static_cast<size_t>(index)] = static_cast<double>(calls) / seconds;
  };
  for (int i = 0; i < threads; ++i) workers.emplace_back(work, i);
  for (std::thread& worker : workers) worker.join();
  double total = 0;
  for (const double r : rate) total += r;
  return total;
}

// DayName alone on 2, 4 and 8 threads against the C library's calls behind
// it, in alternating rounds (one thread, then n, for each in turn): per
// round, the calls per processor second on n threads over n times that on
// one; the medians. A cache line that one thread writes and another reads
// costs processor time and shows here; a lock that puts threads to sleep
// shows in the wall-clock throughput instead.
void PrintScaling(const bench::Pair& pair) {
  constexpr int kRounds = 31;
  constexpr long kCalls = 200000;
  printf(
      "\n| threads | %s, of linear | the C library's calls behind it, of "
      "linear |\n|---:|---:|---:|\n",
      pair.name.c_str());
  for (int threads : {2, 4, 8}) {
    std::vector<double> method, raw;
    for (int round = 0; round < kRounds; ++round) {
      const double method1 = CallsPerSecond(pair.method, 1, kCalls);
      method.push_back(CallsPerSecond(pair.method, threads, kCalls) /
                       (threads * method1));
      const double raw1 = CallsPerSecond(pair.raw, 1, kCalls);
      raw.push_back(CallsPerSecond(pair.raw, threads, kCalls) /
                    (threads * raw1));
    }
    printf("| %d | %.2f | %.2f |\n", threads, Median(method), Median(raw));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  if (!bench::EnterPlugin(&error)) {
    fprintf(stderr, "methods_bench: %s\n", error.c_str());
    return 1;
  }
  const std::vector<bench::Pair> pairs = bench::Pairs();
  for (const bench::Pair& pair : pairs) {
    const auto run = [](const std::function<void()>& call) {
      return [call](benchmark::State& state) {
        for (auto _ : state) call();
      };
    };
    benchmark::RegisterBenchmark(("method/" + pair.name).c_str(),
                                 run(pair.method))
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    if (pair.floor) {
      benchmark::RegisterBenchmark(("floor/" + pair.name).c_str(),
                                   run(pair.floor))
          ->Repetitions(5)
          ->ReportAggregatesOnly(true);
    }
    if (pair.raw) {
      benchmark::RegisterBenchmark(("raw/" + pair.name).c_str(), run(pair.raw))
          ->Repetitions(5)
          ->ReportAggregatesOnly(true);
    }
  }
  const int kMethods = static_cast<int>(pairs.size());
  int localeTexts = 0;
  for (const bench::Pair& pair : pairs) localeTexts += pair.localeText;
  const struct {
    const char* name;
    void (*load)();
    int calls;
  } kLoads[] = {{"mixed", bench::CallEveryMethod, kMethods},
                {"mixed-direct", bench::CallEveryFloor, kMethods},
                {"locale-text", bench::CallEveryLocaleText, localeTexts}};
  for (const auto& load : kLoads) {
    benchmark::RegisterBenchmark(
        load.name,
        [load](benchmark::State& state) {
          for (auto _ : state) load.load();
          state.SetItemsProcessed(state.iterations() * load.calls);
        })
        ->Threads(1)
        ->Threads(2)
        ->Threads(4)
        ->Threads(8)
        ->UseRealTime()
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
  }
  benchmark::Initialize(&argc, argv);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  std::vector<bench::Timing> timings;
  for (const bench::Pair& pair : pairs) {
    const auto floor = collector.nanoseconds.find("floor/" + pair.name);
    const auto raw = collector.nanoseconds.find("raw/" + pair.name);
    timings.push_back(
        {pair.name, collector.nanoseconds["method/" + pair.name],
         floor == collector.nanoseconds.end() ? 0.0 : floor->second,
         pair.localeText,
         raw == collector.nanoseconds.end() ? 0.0 : raw->second});
  }
  std::vector<bench::Throughput> throughput;
  for (int threads : {1, 2, 4, 8}) {
    const std::string suffix = "/" + std::to_string(threads);
    throughput.push_back({threads, collector.perSecond["mixed" + suffix],
                          collector.perSecond["mixed-direct" + suffix],
                          collector.perSecond["locale-text" + suffix]});
  }
  bench::PrintTables(timings, throughput);
  PrintInterleaved(pairs);

  const bench::Pair* dayName = nullptr;
  for (const bench::Pair& pair : pairs) {
    if (pair.name == "DayName(2)") dayName = &pair;
  }
  PrintScaling(*dayName);
  return 0;
}
