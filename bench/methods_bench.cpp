// Google Benchmark, natively: each method through its registered entry in
// the loaded LocaleInfo.so against its floor, then the mixed load on 1, 2, 4
// and 8 threads. Prints Google Benchmark's own report, then the tables.
#include <benchmark/benchmark.h>
#include <stdio.h>

#include <map>
#include <string>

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
  return 0;
}
