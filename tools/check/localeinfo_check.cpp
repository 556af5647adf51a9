// localeinfo-check: loads the LocaleInfo plugin as its host does, calls
// every global function and every method the check has a case for, prints
// each answer, and holds each to the same Win32 call made directly here: a
// MISMATCH line for each difference. Built with no C or C++ runtime (the
// host kit of tools/bare), so that it runs where the bundle ships no
// inspector: on ARM64 Windows.
//
//   localeinfo-check [--timeout SECONDS] [PLUGIN]
//   localeinfo-check --help
//
// PLUGIN is a path; it defaults to LocaleInfo.dll beside this program. The
// check runs in a process of its own, this program started again with
// kChildOption, which writes each step to memory it shares with this one
// (shared.h); this one waits for it --timeout seconds at most, then stops
// it, and tells a crash or a hang with the exception or the time and the
// call that was running.
//
// Exit status: 0 when every answer is the platform's; 1 when the file is no
// plugin for this platform, cannot be loaded, crashes or hangs, registers
// nothing or a record that cannot be right, or an answer differs; 2 for a
// usage error.
#include <windows.h>

#include "tools/bare/kit.h"
#include "tools/check/shared.h"
#include "tools/hostkit/child_win32.h"

namespace check {
namespace {

using bare::Line;

constexpr int64_t kDefaultSeconds = 20;
constexpr int64_t kMostSeconds = 86400;
constexpr int kRoom = 1024;  // characters of a path or an argument

// What the command line asks for.
struct Options {
  bool help = false;
  bool given = false;  // a plugin path, else the plugin beside this program
  int64_t seconds = kDefaultSeconds;
  wchar_t path[kRoom] = {};
};

Line Complaint() {
  Line line;
  line << "localeinfo-check: ";
  return line;
}

int Usage(const char* problem, const wchar_t* argument = nullptr) {
  Line line = Complaint();
  line << problem;
  line.Utf8(argument);
  line.PrintError();
  (line << "usage: localeinfo-check [--timeout SECONDS] [PLUGIN]").PrintError();
  (line << "       localeinfo-check --help").PrintError();
  return 2;
}

bool SameWide(const wchar_t* a, const wchar_t* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// A whole number of seconds from 1 to kMostSeconds.
bool ReadSeconds(const wchar_t* text, int64_t* seconds) {
  char digits[8];
  int length = 0;
  for (; text[length]; ++length) {
    if (length == 6 || text[length] < L'0' || text[length] > L'9') return false;
    digits[length] = static_cast<char>(text[length]);
  }
  digits[length] = '\0';
  int64_t value = 0;
  if (!bare::ParseNumber(digits, &value) || value < 1 || value > kMostSeconds) {
    return false;
  }
  *seconds = value;
  return true;
}

// The options, or the usage error's status (2) in *status.
bool ParseArguments(Options* options, int* status) {
  bare::Arguments arguments;
  wchar_t argument[kRoom];
  bool paths = false;  // after "--"
  while (arguments.Next(argument, kRoom)) {
    if (!paths && SameWide(argument, L"--help")) {
      options->help = true;
      return true;
    }
    if (!paths && SameWide(argument, L"--timeout")) {
      if (!arguments.Next(argument, kRoom) ||
          !ReadSeconds(argument, &options->seconds)) {
        *status = Usage("--timeout takes a number of seconds, 1 to 86400");
        return false;
      }
    } else if (!paths && SameWide(argument, L"--")) {
      paths = true;
    } else if (!paths && argument[0] == L'-' && argument[1]) {
      *status = Usage("unknown option ", argument);
      return false;
    } else if (options->given) {
      *status = Usage("one plugin path at most, not also ", argument);
      return false;
    } else if (!argument[0]) {
      *status = Usage("the plugin path is empty");
      return false;
    } else {
      const DWORD length =
          GetFullPathNameW(argument, kRoom, options->path, nullptr);
      if (length == 0 || length >= kRoom) {
        *status = Usage("the plugin path cannot be made full: ", argument);
        return false;
      }
      options->given = true;
    }
  }
  return true;
}

int Help() {
  wchar_t beside[kRoom];
  if (!bare::BesideProgram(beside, kRoom)) beside[0] = L'\0';
  // cppcheck-suppress unassignedVariable ; each text is put into it with <<
  Line line;
  const char* const kText[] = {
      "usage: localeinfo-check [--timeout SECONDS] [PLUGIN]",
      "       localeinfo-check --help",
      "Loads a LocaleInfo plugin as its host does, calls every global",
      "function and every method, prints each answer, and compares each",
      "with this machine's own answer to the same question: a MISMATCH line",
      "for each difference.",
      "",
      "  PLUGIN     the plugin file's path; by default the plugin beside this",
      "             program:",
  };
  for (const char* text : kText) (line << text).Print();
  (line << "             ").Utf8(beside).Print();
  const char* const kMore[] = {
      "  --timeout SECONDS",
      "             how long the plugin may take, loaded and called, before",
      "             it is stopped (1 to 86400; 20 by default)",
      "  --help     this text",
      "",
      "The file is looked at before it is loaded: anything but a whole DLL",
      "of this platform is refused, and one for another platform is named",
      "with the bundle folder whose program loads it. The plugin is loaded",
      "and called in a process of its own: a crash or a hang there is told",
      "with the call that was running.",
      "",
      "Exit status:",
      "  0  every answer is the platform's",
      "  1  the file is no plugin for this platform or cannot be loaded; the",
      "     plugin crashed or did not return in time; it registers nothing,",
      "     or a record that cannot be right; or an answer differs",
      "  2  a usage error",
  };
  for (const char* text : kMore) (line << text).Print();
  return 0;
}

// What ended the check, with the step its record says was running: how it
// ended (`how`), or, when `hung`, that it did not within `seconds`.
void Tell(Line& line, const Record& record, bool hung, int64_t seconds,
          const char* how, uint32_t code) {
  const auto ended = [&]() -> Line& {
    line << how;
    if (code >= 0xC0000000u) {
      line << " (";
      if (const char* name = hostkit::ExceptionName(code)) {
        line << name;
      } else {
        line << "exception ";
        line.Hex(code);
      }
      line << ")";
    } else {
      line << " (exit status " << int64_t{code} << ")";
    }
    return line;
  };
  if (record.step == Step::kCalling) {
    char call[sizeof record.call];
    for (size_t i = 0; i < sizeof call; ++i) call[i] = record.call[i];
    call[sizeof call - 1] = '\0';
    if (hung) {
      line << "the plugin's " << call << " did not return within " << seconds
           << " s";
    } else {
      ended() << " in " << call;
    }
    return;
  }
  // Every other step: what did not end, or when it ended. The last row is
  // also that of the steps before the file is looked at.
  static constexpr struct {
    Step step;
    const char* running;  // "... did not end"
    const char* when;
  } kSteps[] = {
      {Step::kLoading, "loading the plugin", "as the loader loaded it"},
      {Step::kWriting, "writing the report", "while it wrote the report"},
      {Step::kFinished, "the check", "as it ended"},
      {Step::kLooking, "looking at the file", "while it looked at the file"},
  };
  const auto* row = &kSteps[0];
  constexpr int kCount = sizeof kSteps / sizeof kSteps[0];
  while (row->step != record.step && row + 1 != kSteps + kCount) ++row;
  if (hung) {
    line << row->running << " did not end within " << seconds << " s";
  } else {
    ended() << " " << row->when;
  }
}

// The check run in this program started again, its record in memory shared
// with it: its exit status, with what ended it on standard error.
int Supervise(const Options& options) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, &inherited,
                                      PAGE_READWRITE, 0, kSharedSize, nullptr);
  unsigned char* shared = mapping ? static_cast<unsigned char*>(MapViewOfFile(
                                        mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0))
                                  : nullptr;
  if (!shared) {
    Line line = Complaint();
    (line << "cannot share memory with the check: error "
          << int64_t{GetLastError()})
        .PrintError();
    return 1;
  }
  auto* record = reinterpret_cast<Record*>(shared + kPage);
  record->front = record->back = kWhole;
  record->step = Step::kStarting;
  for (int i = 0; i < kRoom; ++i) record->path[i] = options.path[i];

  STARTUPINFOW startup = hostkit::InheritingStandardHandles();
  static wchar_t program[kRoom];
  static wchar_t command[kRoom + 64];
  const DWORD length = GetModuleFileNameW(nullptr, program, kRoom);
  int at = 0;
  const auto put = [&at](const wchar_t* text) {
    while (*text && at < kRoom + 63) command[at++] = *text++;
  };
  put(L"\"");
  put(program);
  put(L"\" ");
  put(kChildOption);
  put(L" ");
  Line handle;
  handle << static_cast<int64_t>(reinterpret_cast<uintptr_t>(mapping));
  wchar_t number[24];
  const char* digits = handle.Terminated();
  int n = 0;
  for (; n < 23 && digits[n]; ++n) number[n] = static_cast<wchar_t>(digits[n]);
  number[n] = L'\0';
  put(number);
  command[at] = L'\0';

  // In a job that ends with this program, so that nothing the plugin
  // starts outlives the check.
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits,
                            sizeof limits);
  }
  PROCESS_INFORMATION child = {};
  if (length == 0 || length >= kRoom ||
      !CreateProcessW(program, command, nullptr, nullptr, TRUE,
                      CREATE_SUSPENDED, nullptr, nullptr, &startup, &child)) {
    Line line = Complaint();
    (line << "cannot start the check's process: error "
          << int64_t{GetLastError()})
        .PrintError();
    return 1;
  }
  if (job) AssignProcessToJobObject(job, child.hProcess);
  ResumeThread(child.hThread);
  CloseHandle(child.hThread);
  const bool hung =
      WaitForSingleObject(child.hProcess, static_cast<DWORD>(options.seconds) *
                                              1000u) == WAIT_TIMEOUT;
  if (hung) {
    TerminateProcess(child.hProcess, 1);
    WaitForSingleObject(child.hProcess, 10000);
  }
  DWORD code = 1;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hProcess);
  if (job) CloseHandle(job);

  const bool whole = record->front == kWhole && record->back == kWhole;
  const bool finished = whole && record->step == Step::kFinished &&
                        code == static_cast<DWORD>(record->status);
  if (finished) return static_cast<int>(code);
  Line line = Complaint();
  line.Utf8(options.path) << ": ";
  if (!whole) {
    // Whatever wrote over the record was not the check's own code.
    line << "the plugin's call wrote over the check's record of its step, "
            "and the check ";
    line << (hung ? "did not end" : "ended");
  } else {
    const uint32_t exception = record->exception ? record->exception : code;
    const bool crashed = !hung && exception >= 0xC0000000u;
    const bool plugin =
        record->step == Step::kCalling || record->step == Step::kLoading;
    Tell(line, *record, hung, options.seconds,
         crashed ? (plugin ? "the plugin crashed" : "the check crashed")
                 : (plugin ? "the plugin ended the check" : "the check ended"),
         crashed ? exception : code);
  }
  line.PrintError();
  return 1;
}

// The check's own process: started with kChildOption and the handle of the
// memory it shares with the supervising one.
int Child(const wchar_t* handle) {
  char digits[24];
  int length = 0;
  for (; length < 23 && handle[length]; ++length) {
    digits[length] = static_cast<char>(handle[length]);
  }
  digits[length] = '\0';
  int64_t number = 0;
  if (!bare::ParseNumber(digits, &number)) return 2;
  // NOLINTNEXTLINE(performance-no-int-to-ptr): a handle, passed as its number
  HANDLE mapping = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(number));
  auto* shared = static_cast<unsigned char*>(
      MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (!shared) return 2;
  return CheckHere(reinterpret_cast<Record*>(shared + kPage));
}

}  // namespace
}  // namespace check

int ProgramMain() {
  {
    bare::Arguments arguments;
    wchar_t first[64], handle[32];
    if (arguments.Next(first, 64) &&
        check::SameWide(first, check::kChildOption) &&
        arguments.Next(handle, 32)) {
      return check::Child(handle);
    }
  }
  check::Options options;
  int status = 0;
  if (!check::ParseArguments(&options, &status)) return status;
  if (options.help) return check::Help();
  if (!options.given && !bare::BesideProgram(options.path, check::kRoom)) {
    return check::Usage("this program's own path is too long");
  }
  return check::Supervise(options);
}
