// The supervisor on Windows: the inspection runs in this program started
// again with kChildOption, which maps the memory that holds the watch and
// the arguments; an exception nothing handles is kept there for the
// parent.
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "tools/hostkit/plugin_file.h"
#include "tools/inspect/supervise_shared.h"

namespace supervise {
namespace {

using hostkit::Watch;

// The exception codes a fault of a plugin's raises, by their names.
std::string ExceptionName(DWORD code) {
  static const CodeName kNames[] = {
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
  if (const char* name = NameOf(kNames, code)) return name;
  char text[32];
  // ("exception 0x" and eight digits: it fits.)
  (void)snprintf(text, sizeof text, "exception 0x%08lX",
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
  // Out before the child writes to the same streams; there is nothing
  // else to do when a flush fails.
  (void)fflush(stdout);
  (void)fflush(stderr);
  PROCESS_INFORMATION child = {};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                      0, nullptr, nullptr, &startup, &child)) {
    const Outcome outcome = {1, SystemFault("start the inspection's process")};
    UnmapViewOfFile(shared);
    CloseHandle(mapping);
    // NOLINTNEXTLINE(performance-no-automatic-move): a copy, once, on failure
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
  const bool finished = watch.step == hostkit::Step::kFinished &&
                        code == static_cast<DWORD>(watch.status);
  // An exception the filter saw, or else one it had no stack or chance to
  // see, which is the exit code.
  const std::string crash = watch.exception ? ExceptionName(watch.exception)
                            : !finished && code >= 0xC0000000u
                                ? ExceptionName(code)
                                : std::string();
  Outcome outcome = Ended(watch, seconds, hung, crash, finished, code);
  UnmapViewOfFile(shared);
  CloseHandle(mapping);
  return outcome;
}

int Child(const wchar_t* handle, Inspection inspection) {
  // The parent names the inherited mapping's handle as a number.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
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
  return RunWatched(&shared->watch, inspection, arguments);
}

}  // namespace supervise
