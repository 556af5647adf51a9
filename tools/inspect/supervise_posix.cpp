// The supervisor on POSIX: the inspection runs in a fork of this program,
// which shares the watch's page with it and polls for its end.
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "tools/hostkit/text.h"
#include "tools/inspect/supervise_shared.h"

namespace supervise {
namespace {

using hostkit::Watch;

// The signals a fault raises, by their names.
std::string SignalName(int number) {
  static const CodeName kNames[] = {
      {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},
      {SIGILL, "SIGILL"},   {SIGABRT, "SIGABRT"}, {SIGTRAP, "SIGTRAP"},
      {SIGSYS, "SIGSYS"},   {SIGKILL, "SIGKILL"}, {SIGTERM, "SIGTERM"},
      {SIGPIPE, "SIGPIPE"}, {SIGINT, "SIGINT"},   {SIGHUP, "SIGHUP"},
      {SIGALRM, "SIGALRM"}, {SIGXCPU, "SIGXCPU"}, {SIGXFSZ, "SIGXFSZ"},
      {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"}, {SIGQUIT, "SIGQUIT"},
  };
  const char* name = NameOf(kNames, static_cast<unsigned long>(number));
  return name ? name : "signal " + std::to_string(number);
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
  // The watch on a page of its own between two that no one may touch, so
  // that a runaway write of the plugin's from a mapping beside it faults
  // before it reaches the record (and one that does not is known by the
  // record's seal).
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t span = 3 * page;
  void* mapped =
      mmap(nullptr, span, PROT_NONE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED || mprotect(static_cast<char*>(mapped) + page, page,
                                       PROT_READ | PROT_WRITE) != 0) {
    const int error = errno;
    if (mapped != MAP_FAILED) munmap(mapped, span);
    return Unstarted(std::string("cannot share memory with the inspection: ") +
                     hostkit::ErrorText(error));
  }
  auto* watch = reinterpret_cast<Watch*>(static_cast<char*>(mapped) + page);
  hostkit::Start(watch);
  // Nothing buffered is written twice, by the parent and the child.
  (void)fflush(stdout);
  (void)fflush(stderr);
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    munmap(mapped, span);
    return Unstarted(std::string("cannot start the inspection's process: ") +
                     hostkit::ErrorText(error));
  }
  if (child == 0) {
    // Gone with this program, should it be stopped; and every fault a
    // plain signal, which the parent names (not a sanitizer's report).
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    for (const int fault :
         {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS}) {
      (void)signal(fault, SIG_DFL);
    }
    // exit, not _exit: the inspection's output is flushed and the plugin's
    // own exit handlers run, as in any host. The child has one thread.
    // NOLINTNEXTLINE(concurrency-mt-unsafe)
    exit(RunWatched(watch, inspection, arguments));
  }
  const double deadline = Now() + seconds;
  int raw = 0;
  bool hung = false;
  const long kLongestPause = 20000000;  // nanoseconds
  long pause = 1000000;                 // doubled up to kLongestPause
  for (;;) {
    const pid_t reaped = Reaped(child, &raw, WNOHANG);
    if (reaped == child) break;
    if (reaped < 0) {
      const int error = errno;
      munmap(mapped, span);
      return {1,
              std::string("cannot wait for the inspection: ") +
                  hostkit::ErrorText(error),
              hostkit::StepName(watch->step),
              {}};
    }
    if (Now() >= deadline) {
      // SIGKILL, which no plugin can catch or ignore.
      kill(child, SIGKILL);
      Reaped(child, &raw, 0);
      hung = true;
      break;
    }
    const timespec nap = {0, pause};
    nanosleep(&nap, nullptr);
    pause = pause * 2 < kLongestPause ? pause * 2 : kLongestPause;
  }
  // A child that exited or was stopped: its exit status, or the signal.
  Outcome outcome = Ended(
      *watch, seconds, hung,
      !hung && WIFSIGNALED(raw) ? SignalName(WTERMSIG(raw)) : std::string(),
      static_cast<unsigned long>(WIFEXITED(raw) ? WEXITSTATUS(raw) : 1));
  munmap(mapped, span);
  return outcome;
}

}  // namespace supervise
