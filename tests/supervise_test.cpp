// The supervisor's telling of how an inspection ended, from the record the
// inspection keeps of what it is running (tools/hostkit/watch.h): every
// step, a crash, a hang and an exit of someone else's, a call's text at
// its longest and a record that a stray write overwrote. On POSIX also
// the supervisor itself, over inspections run here in its child process:
// their exit statuses, exits within a call or from an exit handler, a
// fault before the first step, and a hang that ignores SIGTERM, stopped at
// its time bound.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "tools/hostkit/watch.h"
#include "tools/inspect/supervise_shared.h"

namespace {

using hostkit::Step;
using hostkit::Watch;

// A record as the inspection's own writes leave it: `steps` run in turn.
struct Recorded {
  Watch watch;
  explicit Recorded(void (*steps)()) {
    hostkit::Start(&watch);
    hostkit::WatchWith(&watch);
    steps();
    hostkit::WatchWith(nullptr);
  }
};

const std::string kLong(130, 'x');  // a call text longer than the record

TEST(Supervisor, HowAnInspectionEnded) {
  const struct {
    const char* name;
    void (*steps)();
    bool hung;
    const char* crash;
    unsigned long code;
    long status;
    const char* fault;
    const char* step;
    const char* call;
  } kCases[] = {
      {"finished", [] { hostkit::Finished(0); }, false, "", 0, 0, "",
       "finished", ""},
      {"finished with status 1", [] { hostkit::Finished(1); }, false, "", 1, 1,
       "", "finished", ""},
      {"finished with status 2", [] { hostkit::Finished(2); }, false, "", 2, 2,
       "", "finished", ""},
      {"an exit handler's own status", [] { hostkit::Finished(0); }, false, "",
       3, 1,
       "an exit handler ended the inspection (exit status 3) after the "
       "inspection ended",
       "finished", ""},
      {"an exit handler's crash", [] { hostkit::Finished(1); }, false,
       "SIGSEGV", 1, 1,
       "an exit handler crashed (SIGSEGV) after the inspection ended",
       "finished", ""},
      {"an exit within a call",
       [] { hostkit::Running(Step::kCalling, "DayName(2)"); }, false, "", 0, 1,
       "the plugin ended the inspection (exit status 0) in DayName(2)",
       "calling", "DayName(2)"},
      {"a crash within a call",
       [] { hostkit::Running(Step::kCalling, "DayName(2)"); }, false, "SIGSEGV",
       1, 1, "the plugin crashed (SIGSEGV) in DayName(2)", "calling",
       "DayName(2)"},
      {"a hang within a call",
       [] { hostkit::Running(Step::kCalling, "DayName(2)"); }, true, "", 1, 1,
       "the plugin's DayName(2) did not return within 2 s", "calling",
       "DayName(2)"},
      {"a call's text as long as the record holds",
       [] { hostkit::Running(Step::kCalling, kLong); }, false, "SIGSEGV", 1, 1,
       "", "calling", ""},
      {"a crash after a call returned",
       [] {
         hostkit::Running(Step::kCalling, "DayName(2)");
         hostkit::Returned();
       },
       false, "SIGSEGV", 1, 1,
       "the inspection crashed (SIGSEGV) after the plugin's DayName(2) "
       "returned",
       "answered", "DayName(2)"},
      {"a hang after a call returned",
       [] {
         hostkit::Running(Step::kCalling, "DayName(2)");
         hostkit::Returned();
       },
       true, "", 1, 1,
       "the inspection did not end within 2 s after the plugin's DayName(2) "
       "returned",
       "answered", "DayName(2)"},
      {"a crash as the plugin loads", [] { hostkit::Running(Step::kLoading); },
       false, "SIGSEGV", 1, 1,
       "the plugin crashed (SIGSEGV) as the loader loaded it", "loading", ""},
      {"a hang as the plugin loads", [] { hostkit::Running(Step::kLoading); },
       true, "", 1, 1, "loading the plugin did not end within 2 s", "loading",
       ""},
      {"a crash as the plugin unloads",
       [] { hostkit::Running(Step::kUnloading); }, false, "SIGBUS", 1, 1,
       "the plugin crashed (SIGBUS) as it was unloaded", "unloading", ""},
      {"a hang as the plugin unloads",
       [] { hostkit::Running(Step::kUnloading); }, true, "", 1, 1,
       "unloading the plugin did not end within 2 s", "unloading", ""},
      {"an exit as the plugin unloads",
       [] { hostkit::Running(Step::kUnloading); }, false, "", 0, 1,
       "the plugin ended the inspection (exit status 0) as it was unloaded",
       "unloading", ""},
      {"a crash while looking at the file",
       [] { hostkit::Running(Step::kLooking); }, false, "SIGSEGV", 1, 1,
       "the inspection crashed (SIGSEGV) while looking at the file", "looking",
       ""},
      {"a crash while writing the report",
       [] { hostkit::Running(Step::kWriting); }, false, "SIGPIPE", 1, 1,
       "the inspection crashed (SIGPIPE) while writing the report", "writing",
       ""},
      {"a hang while reading the version",
       [] { hostkit::Running(Step::kVersion); }, true, "", 1, 1,
       "reading the file's version did not end within 2 s", "version", ""},
      {"a crash before the first step", [] {}, false, "SIGSEGV", 1, 1,
       "the inspection's own process crashed (SIGSEGV) before it looked at "
       "the file",
       "starting", ""},
      {"an exit before the first step", [] {}, false, "", 1, 1,
       "the inspection's own process ended the inspection (exit status 1) "
       "before it looked at the file",
       "starting", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Recorded recorded(c.steps);
    const supervise::Outcome outcome =
        supervise::Ended(recorded.watch, 2, c.hung, c.crash, c.code);
    EXPECT_EQ(outcome.status, c.status);
    if (*c.fault) {
      EXPECT_EQ(outcome.fault, c.fault);
    }
    EXPECT_EQ(outcome.step, c.step);
    if (*c.call) {
      EXPECT_EQ(outcome.call, c.call);
    }
  }
}

// A call's text that fills the record to its last byte, one a byte too
// long and one far too long: each kept to the record's last byte but one,
// with its end in the record.
std::string gCallText;  // the text RunsTheCall names
void RunsTheCall() { hostkit::Running(Step::kCalling, gCallText); }

TEST(Supervisor, ACallsTextIsKeptToTheRecordsLastByte) {
  const size_t room = sizeof(Watch{}.call);
  for (const size_t length : {room - 1, room, kLong.size()}) {
    SCOPED_TRACE(length);
    gCallText.assign(length, 'x');
    const Recorded recorded(RunsTheCall);
    const std::string kept(room - 1, 'x');
    EXPECT_TRUE(hostkit::Sound(recorded.watch));
    const supervise::Outcome outcome =
        supervise::Ended(recorded.watch, 2, false, "SIGSEGV", 1);
    EXPECT_EQ(outcome.call, kept);
    EXPECT_EQ(outcome.fault, "the plugin crashed (SIGSEGV) in " + kept);
  }
}

// A stray write that changes any one bit of the recorded status, and
// nothing else, breaks the seal.
TEST(Supervisor, EveryBitOfTheStatusIsSealed) {
  for (int bit = 0; bit < 32; ++bit) {
    SCOPED_TRACE(bit);
    Recorded recorded([] { hostkit::Running(Step::kCalling, "DayName(2)"); });
    recorded.watch.status = static_cast<int32_t>(
        static_cast<uint32_t>(recorded.watch.status) ^ (uint32_t{1} << bit));
    EXPECT_FALSE(hostkit::Sound(recorded.watch));
  }
}

// A record that a runaway write reached, which the seal tells: what was
// running is not known, and the plugin's call may well have been.
TEST(Supervisor, AnOverwrittenRecordIsNotBelieved) {
  const std::string overwritten =
      ", and its record of what was running was overwritten, as a runaway "
      "write in the plugin's call would do";
  const struct {
    const char* name;
    void (*change)(Watch*);
  } kCases[] = {
      {"a step no inspection has", [](Watch* w) { w->step = Step(77); }},
      {"a step no inspection has, sealed",
       [](Watch* w) {
         w->step = Step(77);
         w->seal = hostkit::Seal(Step(77), w->status);
       }},
      {"a step of its own, unsealed",
       [](Watch* w) { w->step = Step::kLooking; }},
      {"finished, unsealed, with the exit's status",
       [](Watch* w) {
         w->step = Step::kFinished;
         w->status = 0;
       }},
      {"a call text with no end", [](Watch* w) { memset(w->call, 'A', 124); }},
      {"the seal alone", [](Watch* w) { w->seal ^= 1; }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Recorded recorded([] { hostkit::Running(Step::kCalling, "DayName(2)"); });
    c.change(&recorded.watch);
    EXPECT_FALSE(hostkit::Sound(recorded.watch));
    const supervise::Outcome crashed =
        supervise::Ended(recorded.watch, 2, false, "SIGSEGV", 1);
    EXPECT_EQ(crashed.fault, "the inspection crashed (SIGSEGV)" + overwritten);
    EXPECT_EQ(crashed.step, "unknown");
    const supervise::Outcome exited =
        supervise::Ended(recorded.watch, 2, false, "", 0);
    EXPECT_EQ(exited.status, 1);
    EXPECT_EQ(
        exited.fault,
        "the inspection ended the inspection (exit status 0)" + overwritten);
    EXPECT_EQ(supervise::Ended(recorded.watch, 2, true, "", 1).fault,
              "the inspection did not end within 2 s" + overwritten);
  }
}

#if !defined(_WIN32)

double Now() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) +
         static_cast<double>(now.tv_nsec) / 1e9;
}

// Inspections run in the supervisor's child process.
int Returns1(const std::vector<std::string>&) { return 1; }
int Returns0(const std::vector<std::string>&) { return 0; }
int ExitsInACall(const std::vector<std::string>&) {
  hostkit::Running(Step::kCalling, "DayName(2)");
  // NOLINTNEXTLINE(concurrency-mt-unsafe)
  exit(0);
}
int LeavesAnExitHandler(const std::vector<std::string>&) {
  atexit([] { _exit(3); });
  return 0;
}
int CrashesAtOnce(const std::vector<std::string>&) {
  raise(SIGSEGV);
  return 0;
}
// A runaway write that reaches the record's page from the one before it,
// or from the one after.
__attribute__((no_sanitize("address"))) void Scribble(volatile char* at) {
  *at = 'x';
}
int WritesBeforeTheRecord(const std::vector<std::string>&) {
  Scribble(reinterpret_cast<char*>(hostkit::Watched()) - 1);
  return 0;
}
int WritesAfterTheRecord(const std::vector<std::string>&) {
  Scribble(reinterpret_cast<char*>(hostkit::Watched()) + sysconf(_SC_PAGESIZE));
  return 0;
}
// A call that ignores SIGTERM and would spin for 30 s.
int SpinsDeaf(const std::vector<std::string>&) {
  (void)signal(SIGTERM, SIG_IGN);
  hostkit::Running(Step::kCalling, "Spin()");
  const double until = Now() + 30;
  while (Now() < until) {
  }
  return 0;
}

TEST(Supervisor, InspectionsInItsChildProcess) {
  const struct {
    const char* name;
    supervise::Inspection inspection;
    int status;
    const char* fault;
  } kCases[] = {
      {"exit status 1", Returns1, 1, ""},
      {"exit status 0", Returns0, 0, ""},
      {"an exit within a call", ExitsInACall, 1,
       "the plugin ended the inspection (exit status 0) in DayName(2)"},
      {"an exit handler's _exit(3)", LeavesAnExitHandler, 1,
       "an exit handler ended the inspection (exit status 3) after the "
       "inspection ended"},
      {"a fault before the first step", CrashesAtOnce, 1,
       "the inspection's own process crashed (SIGSEGV) before it looked at "
       "the file"},
      // The record lies on a page between two that no one may touch.
      {"a write on the page before the record's", WritesBeforeTheRecord, 1,
       "the inspection's own process crashed (SIGSEGV) before it looked at "
       "the file"},
      {"a write on the page after the record's", WritesAfterTheRecord, 1,
       "the inspection's own process crashed (SIGSEGV) before it looked at "
       "the file"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const supervise::Outcome outcome =
        supervise::Supervised({}, 20, c.inspection);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.fault, c.fault);
  }
}

// A fault in the child is told as its plain signal even where this
// process handles that signal (as a sanitizer's runtime does): the child
// does not run the handler it was forked with.
int gFault = 0;  // the signal RaisesTheFault raises
int RaisesTheFault(const std::vector<std::string>&) {
  raise(gFault);
  return 0;
}

TEST(Supervisor, AFaultIsItsSignalWhateverHandlerThisProcessHas) {
  const struct {
    int signal;
    const char* name;
  } kFaults[] = {
      {SIGSEGV, "SIGSEGV"}, {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},
      {SIGILL, "SIGILL"},   {SIGABRT, "SIGABRT"}, {SIGTRAP, "SIGTRAP"},
      {SIGSYS, "SIGSYS"},
  };
  for (const auto& fault : kFaults) {
    SCOPED_TRACE(fault.name);
    struct sigaction handled = {};
    handled.sa_handler = [](int) { _exit(9); };
    struct sigaction before = {};
    ASSERT_EQ(sigaction(fault.signal, &handled, &before), 0);
    gFault = fault.signal;
    const supervise::Outcome outcome =
        supervise::Supervised({}, 20, RaisesTheFault);
    ASSERT_EQ(sigaction(fault.signal, &before, nullptr), 0);
    EXPECT_EQ(outcome.fault, std::string("the inspection's own process "
                                         "crashed (") +
                                 fault.name + ") before it looked at the file");
  }
}

// What this process wrote and had not flushed yet is written once, not
// again by the child as it exits.
TEST(Supervisor, OutputBufferedBeforeIsWrittenOnce) {
  char path[] = "/tmp/supervise_test_XXXXXX";
  const int file = mkstemp(path);
  ASSERT_GE(file, 0);
  ASSERT_EQ(fflush(stdout), 0);
  const int saved = dup(STDOUT_FILENO);
  ASSERT_GE(saved, 0);
  ASSERT_GE(dup2(file, STDOUT_FILENO), 0);
  (void)fputs("unflushed", stdout);
  const supervise::Outcome outcome = supervise::Supervised({}, 20, Returns0);
  (void)fflush(stdout);
  (void)dup2(saved, STDOUT_FILENO);
  (void)close(saved);
  char written[64] = {};
  const ssize_t length = pread(file, written, sizeof written - 1, 0);
  (void)close(file);
  (void)unlink(path);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(std::string(written, length > 0 ? static_cast<size_t>(length) : 0),
            "unflushed");
}

// Stopped at its bound of 1 s, not at twice that nor when it ends by
// itself (the bound is loose: a machine under load is slow to fork).
TEST(Supervisor, AHangIsStoppedAtItsBound) {
  const double start = Now();
  const supervise::Outcome outcome = supervise::Supervised({}, 1, SpinsDeaf);
  const double took = Now() - start;
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.fault, "the plugin's Spin() did not return within 1 s");
  EXPECT_GE(took, 1.0);
  EXPECT_LT(took, 1.9);
}

#endif

}  // namespace
