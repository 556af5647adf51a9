// Small plugins that do what LocaleInfo must never do, for the inspector to
// face: built once per kind, each with ODD_PLUGIN_<KIND> defined.
//   UNCALLABLE  sound functions whose parameters (a String, a lone Double)
//               a host of ours cannot pass, beside two it can (one named
//               with bytes that are no text)
//   MALFORMED   a null declaration, malformed ones (one with bytes that are
//               no text), a null entry, a declaration that is no text of
//               the plugin's, an entry that is data, a class with no method
//               table
//   EMPTY       an entry that registers nothing
//   NO_ENTRY    no REALPluginMain at all
//   WRONG       global functions answering 42, their argument, True and
//               0.25, and the LocaleInfo class
//               wrong in every way the inspector's check must see: wrong
//               answers, nil for text, a string the host never built, a
//               method missing and one the host cannot call
//   BAD_COUNT   the LocaleInfo class whose method count is far more than its
//               table of two records: whoever reads past them reads
//               whatever lies beyond, or faults
//   CRASH       the LocaleInfo class whose DayName(2) writes through a null
//               pointer (DayName(1) answers)
//   HANG        the same, whose DayName(2) never returns (and which
//               ignores SIGTERM, on POSIX)
//   FAULTY      the same class, with the fault that ODD_FAULT names where
//               it is set: init-crash or init-hang (its initializer),
//               fini-crash or fini-hang (its finalizer), exit-in-call
//               (exit(0) in DayName(2)) or exit-handler (an exit handler
//               that calls _exit(3), the plugin pinned so that the handler
//               runs as the process exits, not as it is unloaded)
//   LOAD_TRAP   an illegal instruction as the file is loaded (a static
//               initializer's), before its entry can be looked up
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

#include "host/plugin_abi.h"
#include "tests/support/declarations.h"

// Not every kind uses every piece.
namespace {

HostResolver gResolver = nullptr;

template <typename Entry>
[[maybe_unused]] Entry Find(const char* name) {
  return reinterpret_cast<Entry>(gResolver(name));
}

[[maybe_unused]] void Register(const MethodRecord& record) {
  if (const auto add = Find<RegisterMethodEntry>("PluginRegisterMethod")) {
    add(&record);
  }
}

[[maybe_unused]] void Register(const ClassRecord& record) {
  if (const auto add = Find<RegisterClassEntry>("PluginRegisterClass")) {
    add(&record);
  }
}

[[maybe_unused]] HostString Built(const char* text) {
  const auto build = Find<BuildStringEntry>("REALBuildString");
  // No C library: on ARM64 Windows the plugin links none.
  HostInteger length = 0;
  while (text[length]) ++length;
  return build ? build(text, length) : nullptr;
}

[[maybe_unused]] HostInteger LOCALEINFO_CALL Answer() { return 42; }
[[maybe_unused]] HostInteger LOCALEINFO_CALL Echo(HostInteger n) { return n; }
[[maybe_unused]] HostBoolean LOCALEINFO_CALL Yes(HostInteger) { return 1; }
[[maybe_unused]] HostString LOCALEINFO_CALL Shout(HostString text) {
  return text;
}
[[maybe_unused]] HostDouble LOCALEINFO_CALL Half(HostDouble x) { return x / 2; }
[[maybe_unused]] HostDouble LOCALEINFO_CALL Quarter() { return 0.25; }

// The wrong answers, one entry per shape of LocaleInfo method.
[[maybe_unused]] HostString LOCALEINFO_CALL WrongText(HostObject) {
  return Built("Blursday");
}
[[maybe_unused]] HostString LOCALEINFO_CALL WrongTextOf(HostObject,
                                                        HostInteger) {
  return Built("Blursday");
}
[[maybe_unused]] HostString LOCALEINFO_CALL NilTextOf(HostObject, HostInteger) {
  return nullptr;
}
// A handle the host's builder never made.
[[maybe_unused]] HostString LOCALEINFO_CALL ForgedText(HostObject) {
  static char forged[16];
  return reinterpret_cast<HostString>(forged);
}
[[maybe_unused]] HostString LOCALEINFO_CALL WrongName(HostObject, HostBoolean) {
  return Built("nobody");
}
// A pointer the compiler cannot see is null, so that the write is made.
[[maybe_unused]] int* volatile gNowhere = nullptr;
[[maybe_unused]] volatile bool gForever = true;
// Unsanitized: the fault is the plugin's, to be met as a signal, not a
// sanitizer's report.
[[maybe_unused]] __attribute__((no_sanitize("undefined")))
HostString LOCALEINFO_CALL
FaultyDay(HostObject, HostInteger day) {
  if (day == 2) {
#if defined(ODD_PLUGIN_HANG)
#if !defined(_WIN32)
    (void)signal(SIGTERM, SIG_IGN);  // only SIGKILL stops it
#endif
    while (gForever) {
    }
#elif defined(ODD_PLUGIN_FAULTY)
    // NOLINTNEXTLINE(concurrency-mt-unsafe)
    if (const char* fault = getenv("ODD_FAULT")) {
      // NOLINTNEXTLINE(concurrency-mt-unsafe)
      if (!strcmp(fault, "exit-in-call")) exit(0);
    }
#else
    *gNowhere = day;
#endif
  }
  return Built("Blursday");
}
[[maybe_unused]] const MethodRecord kFaultyMethods[] = {
    {LOCALEINFO_ENTRY(FaultyDay), nullptr,
     testing_support::kMethodDeclarations[7]},
};

[[maybe_unused]] HostInteger LOCALEINFO_CALL WrongDelta(HostObject) {
  return 12345;
}
[[maybe_unused]] HostBoolean LOCALEINFO_CALL WrongFlag(HostObject) { return 1; }
[[maybe_unused]] HostDouble LOCALEINFO_CALL WrongPlace(HostObject) {
  return 51.5;
}

// ThousandsSeparator is missing, and DateSeparator takes a String, which
// the host cannot pass.
using testing_support::kMethodDeclarations;
[[maybe_unused]] const MethodRecord kWrongMethods[14] = {
    {LOCALEINFO_ENTRY(WrongText), nullptr, kMethodDeclarations[0]},
    {LOCALEINFO_ENTRY(WrongName), nullptr, kMethodDeclarations[1]},
    {LOCALEINFO_ENTRY(WrongDelta), nullptr, kMethodDeclarations[2]},
    {LOCALEINFO_ENTRY(WrongFlag), nullptr, kMethodDeclarations[3]},
    {LOCALEINFO_ENTRY(WrongPlace), nullptr, kMethodDeclarations[4]},
    {LOCALEINFO_ENTRY(WrongPlace), nullptr, kMethodDeclarations[5]},
    {LOCALEINFO_ENTRY(WrongFlag), nullptr, kMethodDeclarations[6]},
    {LOCALEINFO_ENTRY(WrongTextOf), nullptr, kMethodDeclarations[7]},
    {LOCALEINFO_ENTRY(NilTextOf), nullptr, kMethodDeclarations[8]},
    {LOCALEINFO_ENTRY(WrongTextOf), nullptr, kMethodDeclarations[9]},
    {LOCALEINFO_ENTRY(WrongTextOf), nullptr, kMethodDeclarations[10]},
    {LOCALEINFO_ENTRY(Shout), nullptr,
     "DateSeparator(format as String) as String"},
    {LOCALEINFO_ENTRY(ForgedText), nullptr, kMethodDeclarations[12]},
    {LOCALEINFO_ENTRY(WrongText), nullptr, kMethodDeclarations[14]},
};

[[maybe_unused]] ClassRecord ClassOf(const char* name,
                                     const MethodRecord* methods, int count) {
  ClassRecord c = {};
  c.version = LOCALEINFO_PLUGIN_VERSION;
  c.name = name;
  c.dataSize = 4;
  c.methods = methods;
  c.methodCount = count;
  return c;
}

#if defined(ODD_PLUGIN_FAULTY)
// The fault ODD_FAULT names, when it is `name`.
bool Asked(const char* name) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe)
  const char* fault = getenv("ODD_FAULT");
  return fault && !strcmp(fault, name);
}

__attribute__((no_sanitize("undefined"))) void Fault(const char* crash,
                                                     const char* hang) {
  if (Asked(crash)) *gNowhere = 1;
  if (Asked(hang)) {
    while (gForever) {
    }
  }
}

void ExitAtOnce() { _exit(3); }

// Loaded for good: the loader keeps it mapped after it is unloaded.
void Pin() {
#if defined(_WIN32)
  HMODULE self = nullptr;
  (void)GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
      reinterpret_cast<LPCWSTR>(&Pin), &self);
#else
  Dl_info info = {};
  if (dladdr(reinterpret_cast<void*>(&Pin), &info) && info.dli_fname) {
    (void)dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  }
#endif
}

// The initializer and finalizer the loader runs.
struct Faults {
  Faults() { Fault("init-crash", "init-hang"); }
  ~Faults() { Fault("fini-crash", "fini-hang"); }
} gFaults;
#endif

}  // namespace

#if defined(ODD_PLUGIN_LOAD_TRAP)
__attribute__((constructor)) static void TrapAtLoad() { __builtin_trap(); }
#endif

#if !defined(ODD_PLUGIN_NO_ENTRY)
extern "C" void LOCALEINFO_CALL REALPluginMain(HostResolver resolver) {
  gResolver = resolver;
#if defined(ODD_PLUGIN_UNCALLABLE)
  static const MethodRecord kGlobals[] = {
      {LOCALEINFO_ENTRY(Shout), nullptr, "Shout(text as String) as String"},
      {LOCALEINFO_ENTRY(Half), nullptr, "Half(x as Double) as Double"},
      {LOCALEINFO_ENTRY(Answer), nullptr, "Answer as Integer"},
      {LOCALEINFO_ENTRY(Answer), nullptr, "Stray\xFF\xF2 as Integer"},
  };
  for (const MethodRecord& record : kGlobals) Register(record);
#elif defined(ODD_PLUGIN_MALFORMED)
  static const MethodRecord kGlobals[] = {
      {LOCALEINFO_ENTRY(Answer), nullptr, nullptr},
      {LOCALEINFO_ENTRY(Answer), nullptr, "Broken(x as Widget) as Integer"},
      {nullptr, nullptr, "NoEntry as Integer"},
      {LOCALEINFO_ENTRY(Answer), nullptr, reinterpret_cast<const char*>(16)},
      {reinterpret_cast<HostFunction>(&gResolver), nullptr,
       "DataEntry as Integer"},
      {LOCALEINFO_ENTRY(Answer), nullptr, "Stray\xFF\xF2 as Widget"},
  };
  for (const MethodRecord& record : kGlobals) Register(record);
  static const ClassRecord kTableless = ClassOf("Tableless", nullptr, 3);
  Register(kTableless);
#elif defined(ODD_PLUGIN_BAD_COUNT)
  static const ClassRecord kOvercounted =
      ClassOf("LocaleInfo", kWrongMethods + 12, 0x10000000);
  Register(kOvercounted);
#elif defined(ODD_PLUGIN_CRASH) || defined(ODD_PLUGIN_HANG) || \
    defined(ODD_PLUGIN_FAULTY)
#if defined(ODD_PLUGIN_FAULTY)
  if (Asked("exit-handler")) {
    Pin();
    (void)atexit(ExitAtOnce);
  }
#endif
  static const ClassRecord kFaulty = ClassOf("LocaleInfo", kFaultyMethods, 1);
  Register(kFaulty);
#elif defined(ODD_PLUGIN_WRONG)
  // Global functions must answer their type's zero value whatever they are
  // passed: these answer 42, their argument, True and 0.25.
  static const MethodRecord kGlobals[] = {
      {LOCALEINFO_ENTRY(Answer), nullptr, "GetDateTime as Integer"},
      {LOCALEINFO_ENTRY(Echo), nullptr,
       "DateSerial(serial as Integer) as Integer"},
      {LOCALEINFO_ENTRY(Yes), nullptr,
       "IsLeapYear(year as Integer) as Boolean"},
      {LOCALEINFO_ENTRY(Quarter), nullptr, "Microseconds as Double"},
  };
  // Looked up once, so that the names asked for stay one of each.
  if (const auto add = Find<RegisterMethodEntry>("PluginRegisterMethod")) {
    for (const MethodRecord& record : kGlobals) add(&record);
  }
  static const ClassRecord kWrong = ClassOf("LocaleInfo", kWrongMethods, 14);
  Register(kWrong);
#endif
}
#else
extern "C" LOCALEINFO_EXPORT int NotAnEntry() { return 0; }
#endif
