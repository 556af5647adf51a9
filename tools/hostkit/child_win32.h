// What a Windows child process that runs a plugin needs, the same for the
// inspector's (supervise_win32.cpp) and localeinfo-check's, which is built
// with no runtime: its standard handles, its way of ending at a fault, and
// the names the parent tells a fault by. Freestanding: the Win32 API only.
#pragma once

#include <stdint.h>
#include <windows.h>

namespace hostkit {

// The name of the exception code, or null when it has none here.
inline const char* ExceptionName(uint32_t code) {
  static constexpr struct {
    uint32_t code;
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
  return nullptr;
}

// A child's start-up record: it writes where this program does, through
// this program's standard handles, made inheritable.
inline STARTUPINFOW InheritingStandardHandles() {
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
  return startup;
}

// Where the child keeps the code of the exception that ends it.
inline volatile uint32_t* gFaultCode = nullptr;

// An exception nothing handled: its code kept for the parent, and the
// process ended at once, before any debugger is started for it.
inline LONG WINAPI EndAtFault(EXCEPTION_POINTERS* exception) {
  const DWORD code = exception->ExceptionRecord->ExceptionCode;
  if (gFaultCode) *gFaultCode = code;
  TerminateProcess(GetCurrentProcess(), code);
  return EXCEPTION_EXECUTE_HANDLER;
}

// In the child, before it loads the plugin: no dialog box and no debugger
// for a fault (the parent tells of it), and any fault's code kept at
// `code`.
inline void EndAtFaults(volatile uint32_t* code) {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX |
               SEM_NOOPENFILEERRORBOX);
  gFaultCode = code;
  SetUnhandledExceptionFilter(EndAtFault);
}

}  // namespace hostkit
