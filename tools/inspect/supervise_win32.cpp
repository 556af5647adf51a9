// The supervisor on Windows: the inspection runs in this program started
// again with kChildOption, which maps the memory that holds the watch and
// the arguments; an exception nothing handles is kept there for the
// parent.
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "tools/hostkit/child_win32.h"
#include "tools/hostkit/plugin_file.h"
#include "tools/hostkit/text.h"
#include "tools/inspect/supervise_shared.h"

namespace supervise {
namespace {

using hostkit::Watch;

// The exception's name, or its code where it has none.
std::string ExceptionName(DWORD code) {
  if (const char* name = hostkit::ExceptionName(code)) return name;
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
  if (!mapping) {
    return Unstarted(SystemFault("share memory with the inspection"));
  }
  auto* shared = static_cast<Shared*>(
      MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (!shared) {
    CloseHandle(mapping);
    return Unstarted(SystemFault("share memory with the inspection"));
  }
  hostkit::Start(&shared->watch);
  shared->length = static_cast<uint32_t>(packed.size());
  memcpy(shared->arguments, packed.data(), packed.size());

  STARTUPINFOW startup = hostkit::InheritingStandardHandles();
  const std::wstring program = hostkit::ProgramPath();
  std::wstring command = L"\"" + program + L"\" " + kChildOption + L" " +
                         std::to_wstring(reinterpret_cast<uintptr_t>(mapping));
  // The child is gone with this program: it runs in a job that ends when
  // the job's last handle, this program's, is closed, as it is when this
  // program is stopped from outside. Started suspended, it runs nothing
  // before it is in the job. (Where no job can be had, as inside a job
  // that allows none, the child runs as it is, still within its bound.)
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job && !SetInformationJobObject(job, JobObjectExtendedLimitInformation,
                                      &limits, sizeof limits)) {
    CloseHandle(job);
    job = nullptr;
  }
  // Out before the child writes to the same streams; there is nothing
  // else to do when a flush fails.
  (void)fflush(stdout);
  (void)fflush(stderr);
  PROCESS_INFORMATION child = {};
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                      CREATE_SUSPENDED, nullptr, nullptr, &startup, &child)) {
    const Outcome outcome =
        Unstarted(SystemFault("start the inspection's process"));
    if (job) CloseHandle(job);
    UnmapViewOfFile(shared);
    CloseHandle(mapping);
    // NOLINTNEXTLINE(performance-no-automatic-move): a copy, once, on failure
    return outcome;
  }
  if (job) AssignProcessToJobObject(job, child.hProcess);
  ResumeThread(child.hThread);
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
  if (job) CloseHandle(job);
  const Watch& watch = shared->watch;
  const bool finished = FinishedWith(watch, code);
  // An exception the filter saw, or else one it had no stack or chance to
  // see, which is the exit code.
  const std::string crash = watch.exception ? ExceptionName(watch.exception)
                            : !finished && code >= 0xC0000000u
                                ? ExceptionName(code)
                                : std::string();
  Outcome outcome = Ended(watch, seconds, hung, crash, code);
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
  hostkit::EndAtFaults(&shared->watch.exception);
  return RunWatched(&shared->watch, inspection, arguments);
}

}  // namespace supervise
