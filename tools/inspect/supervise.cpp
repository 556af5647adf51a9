#include "tools/inspect/supervise.h"

#include <stdio.h>
#include <string.h>

#include "tools/hostkit/plugin_file.h"
#include "tools/hostkit/watch.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <errno.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#endif

namespace supervise {
namespace {

using hostkit::Step;
using hostkit::Watch;

// What ended the child, in words, with the step it was running.
std::string Told(const Watch& watch, const std::string& how, bool hung,
                 unsigned seconds) {
  const std::string call = watch.call;
  const std::string within = " within " + std::to_string(seconds) + " s";
  switch (watch.step) {
    case Step::kCalling:
      return hung ? "the plugin's " + call + " did not return" + within
                  : "the plugin " + how + " in " + call;
    case Step::kLoading:
      return hung ? "loading the plugin did not end" + within
                  : "the plugin " + how + " as the loader loaded it";
    case Step::kUnloading:
      return hung ? "unloading the plugin did not end" + within
                  : "the plugin " + how + " as it was unloaded";
    case Step::kVersion:
      return hung ? "reading the file's version did not end" + within
                  : "the inspection " + how +
                        " while reading the file's version";
    case Step::kWriting:
      return hung ? "writing the report did not end" + within
                  : "the inspection " + how + " while writing the report";
    case Step::kFinished:
      return hung ? "the inspection did not end" + within
                  : "the inspection " + how + " as it ended";
    default:
      return hung ? "looking at the file did not end" + within
                  : "the inspection " + how + " while looking at the file";
  }
}

std::string ExitedWith(unsigned long status) {
  return "ended the inspection (exit status " + std::to_string(status) + ")";
}

#if defined(_WIN32)

// The exception codes a fault of a plugin's raises, by their names.
std::string ExceptionName(DWORD code) {
  static const struct {
    DWORD code;
    const char* name;
  } kNames[] = {
      {EXCEPTION_ACCESS_VIOLATION, "EXCEPTION_ACCESS_VIOLATION"},
      {EXCEPTION_IN_PAGE_ERROR, "EXCEPTION_IN_PAGE_ERROR"},
      {EXCEPTION_DATATYPE_MISALIGNMENT, "EXCEPTION_DATATYPE_MISALIGNMENT"},
      {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
      {EXCEPTION_ILLEGAL_INSTRUCTION, "EXCEPTION_ILLEGAL_INSTRUCTION"},
      {EXCEPTION_PRIV_INSTRUCTION, "EXCEPTION_PRIV_INSTRUCTION"},
      {EXCEPTION_INT_DIVIDE_BY_ZERO, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
      {EXCEPTION_INT_OVERFLOW, "EXCEPTION_INT_OVERFLOW"},
      {EXCEPTION_FLT_DIVIDE_BY_ZERO, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
      {EXCEPTION_FLT_INVALID_OPERATION, "EXCEPTION_FLT_INVALID_OPERATION"},
      {EXCEPTION_FLT_OVERFLOW, "EXCEPTION_FLT_OVERFLOW"},
      {EXCEPTION_FLT_UNDERFLOW, "EXCEPTION_FLT_UNDERFLOW"},
      {EXCEPTION_FLT_INEXACT_RESULT, "EXCEPTION_FLT_INEXACT_RESULT"},
      {EXCEPTION_FLT_DENORMAL_OPERAND, "EXCEPTION_FLT_DENORMAL_OPERAND"},
      {EXCEPTION_FLT_STACK_CHECK, "EXCEPTION_FLT_STACK_CHECK"},
      {EXCEPTION_STACK_OVERFLOW, "EXCEPTION_STACK_OVERFLOW"},
      {EXCEPTION_BREAKPOINT, "EXCEPTION_BREAKPOINT"},
      {EXCEPTION_SINGLE_STEP, "EXCEPTION_SINGLE_STEP"},
      {EXCEPTION_NONCONTINUABLE_EXCEPTION,
       "EXCEPTION_NONCONTINUABLE_EXCEPTION"},
      {EXCEPTION_INVALID_DISPOSITION, "EXCEPTION_INVALID_DISPOSITION"},
      {EXCEPTION_GUARD_PAGE, "EXCEPTION_GUARD_PAGE"},
      {EXCEPTION_INVALID_HANDLE, "EXCEPTION_INVALID_HANDLE"},
  };
  for (const auto& known : kNames) {
    if (known.code == code) return known.name;
  }
  char text[32];
  snprintf(text, sizeof text, "exception 0x%08lX",
           static_cast<unsigned long>(code));
  return text;
}

// What the memory shared with a child holds: the watch, then the
// arguments' length and the arguments, each NUL-terminated.
struct Shared {
  Watch watch;
  uint32_t length;
  char arguments[4];  // `length` of them, in truth
};

Watch* gChildWatch = nullptr;

// An exception nothing handled: its code kept for the parent, and the
// process ended at once, before any debugger is started for it.
LONG WINAPI Unhandled(EXCEPTION_POINTERS* exception) {
  const DWORD code = exception->ExceptionRecord->ExceptionCode;
  if (gChildWatch) gChildWatch->exception = code;
  TerminateProcess(GetCurrentProcess(), code);
  return EXCEPTION_EXECUTE_HANDLER;
}

std::string SystemFault(const char* what) {
  return std::string("cannot ") + what + ": error " +
         std::to_string(GetLastError());
}

}  // namespace

const wchar_t kChildOption[] = L"--inspect-in-this-process";

Outcome Supervised(const std::vector<std::string>& arguments, unsigned seconds,
                   Inspection inspection) {
  (void)inspection;  // the child runs it, started afresh
  std::string packed;
  for (const std::string& argument : arguments) {
    packed += argument;
    packed += '\0';
  }
  const size_t size = sizeof(Shared) + packed.size();
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE mapping =
      CreateFileMappingW(INVALID_HANDLE_VALUE, &inherited, PAGE_READWRITE, 0,
                         static_cast<DWORD>(size), nullptr);
  if (!mapping) return {1, SystemFault("share memory with the inspection")};
  auto* shared = static_cast<Shared*>(
      MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (!shared) {
    CloseHandle(mapping);
    return {1, SystemFault("share memory with the inspection")};
  }
  shared->length = static_cast<uint32_t>(packed.size());
  memcpy(shared->arguments, packed.data(), packed.size());

  // The child writes where this program does.
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  HANDLE* const standard[] = {&startup.hStdInput, &startup.hStdOutput,
                              &startup.hStdError};
  const DWORD kinds[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int i = 0; i < 3; ++i) {
    *standard[i] = GetStdHandle(kinds[i]);
    if (*standard[i] && *standard[i] != INVALID_HANDLE_VALUE) {
      SetHandleInformation(*standard[i], HANDLE_FLAG_INHERIT,
                           HANDLE_FLAG_INHERIT);
    }
  }
  const std::wstring program = hostkit::ProgramPath();
  std::wstring command = L"\"" + program + L"\" " + kChildOption + L" " +
                         std::to_wstring(reinterpret_cast<uintptr_t>(mapping));
  fflush(stdout);
  fflush(stderr);
  PROCESS_INFORMATION child = {};
  if (!CreateProcessW(program.c_str(), &command[0], nullptr, nullptr, TRUE, 0,
                      nullptr, nullptr, &startup, &child)) {
    const Outcome outcome = {1, SystemFault("start the inspection's process")};
    UnmapViewOfFile(shared);
    CloseHandle(mapping);
    return outcome;
  }
  CloseHandle(child.hThread);
  const bool hung =
      WaitForSingleObject(child.hProcess, seconds * 1000u) == WAIT_TIMEOUT;
  if (hung) {
    TerminateProcess(child.hProcess, 1);
    WaitForSingleObject(child.hProcess, 10000);
  }
  DWORD code = 1;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hProcess);
  const Watch& watch = shared->watch;
  Outcome outcome = {1, {}};
  if (hung) {
    outcome.fault = Told(watch, {}, true, seconds);
  } else if (watch.exception) {
    outcome.fault = Told(
        watch, "crashed (" + ExceptionName(watch.exception) + ")", false, 0);
  } else if (watch.step == Step::kFinished &&
             code == static_cast<DWORD>(watch.status)) {
    outcome.status = static_cast<int>(code);
  } else if (code >= 0xC0000000u) {
    // An exception the filter had no stack or chance to see.
    outcome.fault =
        Told(watch, "crashed (" + ExceptionName(code) + ")", false, 0);
  } else {
    outcome.fault = Told(watch, ExitedWith(code), false, 0);
  }
  UnmapViewOfFile(shared);
  CloseHandle(mapping);
  return outcome;
}

int Child(const wchar_t* handle, Inspection inspection) {
  HANDLE mapping = reinterpret_cast<HANDLE>(
      static_cast<uintptr_t>(wcstoull(handle, nullptr, 10)));
  auto* shared = static_cast<Shared*>(
      MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (!shared) return 2;
  std::vector<std::string> arguments;
  const char* at = shared->arguments;
  const char* end = at + shared->length;
  while (at < end) {
    arguments.emplace_back(at);
    at += arguments.back().size() + 1;
  }
  // No dialog box and no debugger for a fault: the parent tells of it.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX |
               SEM_NOOPENFILEERRORBOX);
  gChildWatch = &shared->watch;
  SetUnhandledExceptionFilter(Unhandled);
  hostkit::WatchWith(&shared->watch);
  const int status = inspection(arguments);
  fflush(stdout);
  fflush(stderr);
  shared->watch.status = status;
  shared->watch.step = Step::kFinished;
  return status;
}

#else

// The signals a fault raises, by their names.
std::string SignalName(int number) {
  static const struct {
    int number;
    const char* name;
  } kNames[] = {
      {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},
      {SIGILL, "SIGILL"},   {SIGABRT, "SIGABRT"}, {SIGTRAP, "SIGTRAP"},
      {SIGSYS, "SIGSYS"},   {SIGKILL, "SIGKILL"}, {SIGTERM, "SIGTERM"},
      {SIGPIPE, "SIGPIPE"}, {SIGINT, "SIGINT"},   {SIGHUP, "SIGHUP"},
      {SIGALRM, "SIGALRM"}, {SIGXCPU, "SIGXCPU"}, {SIGXFSZ, "SIGXFSZ"},
      {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"}, {SIGQUIT, "SIGQUIT"},
  };
  for (const auto& known : kNames) {
    if (known.number == number) return known.name;
  }
  return "signal " + std::to_string(number);
}

double Now() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) +
         static_cast<double>(now.tv_nsec) / 1e9;
}

pid_t Reaped(pid_t child, int* raw, int options) {
  pid_t reaped;
  do {
    reaped = waitpid(child, raw, options);
  } while (reaped < 0 && errno == EINTR);
  return reaped;
}

}  // namespace

Outcome Supervised(const std::vector<std::string>& arguments, unsigned seconds,
                   Inspection inspection) {
  void* page = mmap(nullptr, sizeof(Watch), PROT_READ | PROT_WRITE,
                    MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) {
    return {1, std::string("cannot share memory with the inspection: ") +
                   strerror(errno)};
  }
  auto* watch = static_cast<Watch*>(page);  // zeroed: kStarting
  fflush(stdout);
  fflush(stderr);
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    munmap(page, sizeof(Watch));
    return {1, std::string("cannot start the inspection's process: ") +
                   strerror(error)};
  }
  if (child == 0) {
    // Gone with this program, should it be stopped; and every fault a
    // plain signal, which the parent names (not a sanitizer's report).
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    for (const int fault :
         {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) {
      signal(fault, SIG_DFL);
    }
    hostkit::WatchWith(watch);
    const int status = inspection(arguments);
    fflush(stdout);
    fflush(stderr);
    watch->status = status;
    watch->step = Step::kFinished;
    exit(status);
  }
  const double deadline = Now() + seconds;
  int raw = 0;
  bool hung = false;
  long pause = 1000000;  // nanoseconds, doubled up to 20 ms
  for (;;) {
    const pid_t reaped = Reaped(child, &raw, WNOHANG);
    if (reaped == child) break;
    if (reaped < 0) {
      munmap(page, sizeof(Watch));
      return {
          1, std::string("cannot wait for the inspection: ") + strerror(errno)};
    }
    if (Now() >= deadline) {
      kill(child, SIGKILL);
      Reaped(child, &raw, 0);
      hung = true;
      break;
    }
    const timespec nap = {0, pause};
    nanosleep(&nap, nullptr);
    if (pause < 20000000) pause *= 2;
  }
  Outcome outcome = {1, {}};
  if (hung) {
    outcome.fault = Told(*watch, {}, true, seconds);
  } else if (WIFSIGNALED(raw)) {
    outcome.fault =
        Told(*watch, "crashed (" + SignalName(WTERMSIG(raw)) + ")", false, 0);
  } else if (WIFEXITED(raw) && watch->step == Step::kFinished &&
             WEXITSTATUS(raw) == watch->status) {
    outcome.status = WEXITSTATUS(raw);
  } else {
    outcome.fault =
        Told(*watch, ExitedWith(static_cast<unsigned long>(WEXITSTATUS(raw))),
             false, 0);
  }
  munmap(page, sizeof(Watch));
  return outcome;
}

#endif

}  // namespace supervise
