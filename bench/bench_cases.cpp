/*
 * Stands in as a plugin's host, then turns the plugin's registered methods into closures that can
 * be timed. Entering the plugin hands it a resolver, through which it asks for host functions by
 * name and passes back its class record. That record is the shared state from which every method
 * is then looked up, so entry has to succeed before the list of pairs is built. The load functions
 * run such a list in turn, and the table printer works only from figures its caller measured.
 */
#include "bench/bench_cases.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>
#if !defined(_WIN32)
#include <langinfo.h>
#include <locale.h>
#include <time.h>
#endif

#include "tools/hostkit/declaration.h"
#include "tools/hostkit/direct_platform.h"
#include "tools/hostkit/plugin_file.h"
#include "tools/hostkit/recording_host.h"

namespace bench {
namespace {

// Null until the plugin registers. Only the pointer is kept, so a second registration would
// replace the first, and the record must outlive every lookup.
const ClassRecord* gClass = nullptr;

// A host's builder at its cheapest: keeps nothing and shares nothing
// between threads, so the timings are the plugin's and the platform's.
HostString LOCALEINFO_CALL BuildString(const char*, HostInteger) {
  // Any handle but nil; no method reads what it points at.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return reinterpret_cast<HostString>(uintptr_t{16});
}

void LOCALEINFO_CALL RegisterClass(const ClassRecord* record) {
  gClass = record;
}
void LOCALEINFO_CALL Ignore(const void*) {}

HostFunction LOCALEINFO_CALL Resolve(const char* name) {
  // Made a string so that the comparisons below look at characters, not at pointers.
  const std::string entry = name;
  if (entry == "REALBuildString") {
    return reinterpret_cast<HostFunction>(&BuildString);
  }
  if (entry == "PluginRegisterClass") {
    return reinterpret_cast<HostFunction>(&RegisterClass);
  }
  // Any other name gets a function that does nothing, not null.
  return reinterpret_cast<HostFunction>(&Ignore);
}

HostFunction Entry(const char* name) {
  const MethodRecord* method = hostkit::FindMethod(*gClass, name);
  return method ? method->entry : nullptr;
}

// The lookup happens once, when the closure is made, so the timed part is only the indirect call.
// The cast is unchecked: Result and the deduced argument types must match the plugin's real
// signature, which is why callers write HostInteger{2} and not a plain 2.
template <typename Result, typename... Arguments>
std::function<void()> Method(const char* name, Arguments... arguments) {
  const auto entry =
      reinterpret_cast<Result(LOCALEINFO_CALL*)(HostObject, Arguments...)>(
          Entry(name));
  return [entry, arguments...] {
    // The volatile store makes each result count as used.
    volatile Result result = entry(nullptr, arguments...);
    (void)result;
  };
}

// The capacity is passed on unchecked, so it must not exceed the 32 bytes of the buffer; the
// largest used here is 30.
std::function<void()> LocaleQuery(uint32_t item, int capacity) {
  return [item, capacity] {
    char buffer[32];
    direct::GetLocaleInfoA(direct::kUserDefault, item, buffer, capacity);
  };
}

void ZoneQuery() {
  direct::Zone zone;
  direct::GetZone(&zone);
}

#if !defined(_WIN32)
// The builder, called through a pointer the compiler cannot see through,
// as the plugin calls it.
HostString(LOCALEINFO_CALL* volatile gBuild)(const char*,
                                             HostInteger) = &BuildString;

// The environment's locale, made once as the layer makes its own.
locale_t RawLocale() {
  // A function-local static is initialised once even when several threads arrive together, so
  // later calls pay only for the check.
  static const locale_t locale = newlocale(LC_ALL_MASK, "", nullptr);
  return locale;
}

std::function<void()> RawText(nl_item item) {
  return [item] {
    const char* text = nl_langinfo_l(item, RawLocale());
    volatile HostString built =
        gBuild(text, static_cast<HostInteger>(strlen(text)));
    (void)built;
  };
}

void RawCurrency() {
  const char* symbol = nl_langinfo_l(CURRENCY_SYMBOL, RawLocale());
  // This item is a single byte holding a number, not text, so the first char is the whole answer.
  volatile char precedes = nl_langinfo_l(P_CS_PRECEDES, RawLocale())[0];
  (void)precedes;
  volatile HostString built =
      gBuild(symbol, static_cast<HostInteger>(strlen(symbol)));
  (void)built;
}

void RawMeasure() {
  volatile char measure =
      nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, RawLocale())[0];
  (void)measure;
}

void RawZone() {
  // POSIX does not require localtime_r to look at TZ itself, so tzset comes first.
  tzset();
  const time_t now = time(nullptr);
  tm local;
  localtime_r(&now, &local);
  volatile long offset = local.tm_gmtoff;
  (void)offset;
}
#define LOCALEINFO_RAW(call) call
#else
// The argument is dropped unexpanded, so names such as DAY_2 and RawZone need not exist on
// Windows.
#define LOCALEINFO_RAW(call) std::function<void()>()
#endif

}  // namespace

bool EnterPlugin(std::string* error) {
  static hostkit::PluginFile file;  // kept loaded for the whole run
  // Nothing is put between the two parts, so one of them must supply the path separator.
  if (!file.Open(hostkit::ExecutableDirectory() + hostkit::kPluginFileName,
                 error)) {
    return false;
  }
  // Registration has to happen during this call, as gClass is tested straight after it.
  file.entry()(&Resolve);
  if (!gClass) *error = "the plugin registered no class";
  return gClass != nullptr;
}

std::vector<Pair> Pairs() {
  return {
      {"ComputerName", Method<HostString>("ComputerName"),
       [] {
         char name[50];
         direct::Size size = sizeof name;
         direct::ComputerName(name, &size);
       },
       false},
      {"UserName", Method<HostString>("UserName", HostBoolean{1}),
       [] {
         char name[50];
         direct::Size size = sizeof name;
         direct::UserName(name, &size);
       },
       false},
      {"LocationGMTDelta", Method<HostInteger>("LocationGMTDelta"), ZoneQuery,
       false, LOCALEINFO_RAW(RawZone)},
      {"LocationDlsFlag", Method<HostBoolean>("LocationDlsFlag"), ZoneQuery,
       false, LOCALEINFO_RAW(RawZone)},
      {"LocationLatitude", Method<HostDouble>("LocationLatitude"), {}, false},
      {"LocationLongitude", Method<HostDouble>("LocationLongitude"), {}, false},
      {"IsMetric", Method<HostBoolean>("IsMetric"),
       [] {
         uint32_t locale = direct::GetUserDefaultLCID();
         // A zero from the user's locale falls back to the system's.
         if (!locale) locale = direct::GetSystemDefaultLCID();
         char measure[2];
         direct::GetLocaleInfoA(locale, 13, measure, 2);
       },
       false, LOCALEINFO_RAW(RawMeasure)},
      {"DayName(2)", Method<HostString>("DayName", HostInteger{2}),
       LocaleQuery(42, 30), true, LOCALEINFO_RAW(RawText(DAY_2))},
      {"DayNameAbbrev(2)", Method<HostString>("DayNameAbbrev", HostInteger{2}),
       LocaleQuery(49, 10), true, LOCALEINFO_RAW(RawText(ABDAY_2))},
      {"MonthName(2)", Method<HostString>("MonthName", HostInteger{2}),
       LocaleQuery(57, 30), true, LOCALEINFO_RAW(RawText(ALTMON_2))},
      {"MonthNameAbbrev(2)",
       Method<HostString>("MonthNameAbbrev", HostInteger{2}),
       LocaleQuery(69, 10), true, LOCALEINFO_RAW(RawText(_NL_ABALTMON_2))},
      {"DateSeparator", Method<HostString>("DateSeparator"),
       LocaleQuery(29, 10), true, LOCALEINFO_RAW(RawText(D_FMT))},
      {"DecimalPoint", Method<HostString>("DecimalPoint"), LocaleQuery(14, 10),
       true, LOCALEINFO_RAW(RawText(RADIXCHAR))},
      {"ThousandsSeparator", Method<HostString>("ThousandsSeparator"),
       LocaleQuery(15, 10), true, LOCALEINFO_RAW(RawText(THOUSEP))},
      {"CurrencySymbol", Method<HostString>("CurrencySymbol"),
       [] {
         // Two queries make up this one floor, as RawCurrency makes two lookups.
         char symbol[10], placement[10];
         direct::GetLocaleInfoA(direct::kUserDefault, 20, symbol, 10);
         direct::GetLocaleInfoA(direct::kUserDefault, 27, placement, 10);
       },
       true, LOCALEINFO_RAW(RawCurrency)},
  };
}

void CallEveryMethod() {
  // Built on the first call and only read afterwards, so threads can share it.
  static const std::vector<Pair> pairs = Pairs();
  for (const Pair& pair : pairs) pair.method();
}

void CallEveryLocaleText() {
  static const std::vector<Pair> pairs = Pairs();
  for (const Pair& pair : pairs) {
    if (pair.localeText) pair.method();
  }
}

void CallEveryFloor() {
  static const std::vector<Pair> pairs = Pairs();
  for (const Pair& pair : pairs) {
    // Calling an empty std::function would throw, so pairs without a floor are passed over.
    if (pair.floor) pair.floor();
  }
}

void PrintTables(const std::vector<Timing>& timings,
                 const std::vector<Throughput>& throughput) {
  bool raw = false;
  // One raw figure above zero widens the whole table by three columns.
  for (const Timing& t : timings) raw |= t.raw > 0;
  printf("\n| method | ns per call | floor, ns | ratio | goal |%s\n",
         raw ? " C library, ns | ratio | goal |" : "");
  printf("|---|---:|---:|---:|---|%s\n", raw ? "---:|---:|---|" : "");
  for (const Timing& t : timings) {
    // A floor of 0 means none was timed; leaving here also avoids dividing by it.
    if (t.floor <= 0) {
      printf("| %s | %.1f | (no platform call) | | |%s\n", t.name.c_str(),
             t.method, raw ? " | | |" : "");
      continue;
    }
    const double ratio = t.method / t.floor;
    // For example, 106 ns over a floor of 100 gives 1.060: missed for a locale-text method, met
    // for the others.
    const double goal = t.localeText ? 1.05 : 1.10;
    printf("| %s | %.1f | %.1f | %.3f | %s %.2f |", t.name.c_str(), t.method,
           t.floor, ratio, ratio <= goal ? "met," : "missed,", goal);
    if (raw && t.raw > 0) {
      // The text and zone methods against the C library's own calls.
      const double rawRatio = t.method / t.raw;
      printf(" %.1f | %.2f | %s 1.50 |", t.raw, rawRatio,
             rawRatio <= 1.5 ? "met," : "missed,");
    } else if (raw) {
      // Blank cells keep this row as wide as the header.
      printf(" | | |");
    }
    printf("\n");
  }
  if (throughput.empty()) return;
  printf(
      "\n| threads | calls per second, all methods | of linear | the same "
      "platform calls made directly | of linear | locale-text methods only "
      "| of linear |\n");
  printf("|---:|---:|---:|---:|---:|---:|---:|\n");
  // The first entry is the baseline and must be the one-thread run. If it made 100 calls per
  // second and four threads make 300, the share of linear is 300 / (100 * 4) = 0.75.
  const Throughput& single = throughput[0];
  for (const Throughput& t : throughput) {
    printf("| %d | %.0f | %.2f | %.0f | %.2f | %.0f | %.2f |\n", t.threads,
           t.callsPerSecond,
           t.callsPerSecond / (single.callsPerSecond * t.threads),
           t.floorCallsPerSecond,
           t.floorCallsPerSecond / (single.floorCallsPerSecond * t.threads),
           t.localeTextCallsPerSecond,
           t.localeTextCallsPerSecond /
               (single.localeTextCallsPerSecond * t.threads));
  }
}

}  // namespace bench
