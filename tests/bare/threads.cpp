// The 16-thread test, built with no C++ runtime: the plugin called from 16
// threads at once, many calls each across all its methods, every answer
// equal to the one the same call gives on a single thread.
//
//   bare_threads [PLUGIN]
//
// PLUGIN: the argument, else LOCALEINFO_PLUGIN's, else LocaleInfo.dll beside
// the program.
//
// Exit status 0 when every check passed, 1 otherwise.
#include <windows.h>

#include "tests/bare/kit.h"

namespace {

using bare::Line;
using bare::Tally;
using hostkit::Value;

Tally gTally;

constexpr int kThreads = 16;
constexpr int kCallsPerThread = 20000;

// One call and its single-threaded answer.
struct Call {
  const MethodRecord* record;
  bare::Signature signature;
  Value argument;
  int count;
  Value expected;
  int64_t length;  // a string answer's
  char bytes[256];
};
Call gCalls[128];
int gCallCount = 0;

// Whether the answer is the call's single-threaded one: for a string, one
// this thread's host built, with the same bytes.
bool Same(const Call& call, const Value& answer) {
  const Value& e = call.expected;
  if (e.type != Value::kString) return hostkit::SameScalar(answer, e);
  if (!answer.string || !e.string) return !answer.string == !e.string;
  if (!bare::Owns(answer.string)) return false;
  const bare::Built text = bare::TextOf(answer.string);
  if (text.length != call.length) return false;
  for (int64_t i = 0; i < call.length; ++i) {
    if (text.bytes[i] != call.bytes[i]) return false;
  }
  return true;
}

// Every method, each numbered or Boolean one with a spread of arguments,
// and its answer on this thread.
bool Prepare(const ClassRecord& c) {
  for (int m = 0; m < c.methodCount; ++m) {
    bare::Signature signature;
    if (!bare::Parse(c.methods[m].declaration, &signature)) return false;
    const HostInteger kNumbers[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, -1};
    const int variants = signature.parameterCount == 0 ? 1 : 12;
    for (int v = 0; v < variants; ++v) {
      if (gCallCount == static_cast<int>(sizeof gCalls / sizeof gCalls[0])) {
        return false;
      }
      Call& call = gCalls[gCallCount++];
      call.record = &c.methods[m];
      call.signature = signature;
      call.count = signature.parameterCount;
      if (call.count == 1 && signature.parameters[0] == Value::kBoolean) {
        call.argument = hostkit::Boolean((kNumbers[v] & 1) != 0);
      } else if (call.count == 1) {
        call.argument = hostkit::Integer(kNumbers[v]);
      }
      bare::Forget();
      if (call.count > 1 || !bare::Call(*call.record, true, &call.argument,
                                        call.count, &call.expected)) {
        return false;
      }
      if (call.expected.type == Value::kString && call.expected.string) {
        if (!bare::Owns(call.expected.string)) return false;
        const bare::Built text = bare::TextOf(call.expected.string);
        if (text.length < 0 || text.length > 255) return false;
        call.length = text.length;
        for (int64_t i = 0; i < text.length; ++i) call.bytes[i] = text.bytes[i];
      }
    }
  }
  return gCallCount > 0;
}

// (The wide fields first, so that none is padded.)
struct Worker {
  int64_t mismatches;
  int64_t firstLength;
  Value firstAnswer;
  int index;
  int firstMismatch;  // the call's index, or -1
  bool firstOwned;    // a string answer: one this thread's host built
  char firstText[bare::kBuiltRoom];
};
Worker gWorkers[kThreads];

DWORD WINAPI Work(void* parameter) {
  Worker& w = *static_cast<Worker*>(parameter);
  w.firstMismatch = -1;
  for (int i = 0; i < kCallsPerThread; ++i) {
    const int index = (i * 7 + w.index) % gCallCount;
    const Call& call = gCalls[index];
    Value answer = {};
    bare::Forget();
    if (bare::Call(*call.record, true, &call.argument, call.count, &answer) &&
        Same(call, answer)) {
      continue;
    }
    if (w.mismatches++ == 0) {
      w.firstMismatch = index;
      w.firstAnswer = answer;
      w.firstLength = 0;
      w.firstOwned = answer.type == Value::kString && bare::Owns(answer.string);
      if (w.firstOwned && answer.string) {
        const bare::Built text = bare::TextOf(answer.string);
        w.firstLength = text.length;
        for (int64_t b = 0; b < text.length && b < bare::kBuiltRoom; ++b) {
          w.firstText[b] = text.bytes[b];
        }
      }
    }
  }
  return 0;
}

void Report(const Worker& w) {
  if (gTally.Check(w.mismatches == 0)) return;
  const Call& call = gCalls[w.firstMismatch];
  Line line = Tally::Failure();
  line << "thread " << int64_t{w.index} << ": " << w.mismatches
       << " answers differ; first ";
  bare::ShowCall(line, call.signature.name, &call.argument, call.count);
  line << ": ";
  if (w.firstAnswer.type == Value::kString && !w.firstOwned) {
    line << "(a string this host never built)";
  } else if (w.firstAnswer.type == Value::kString && w.firstAnswer.string) {
    line.Quoted(w.firstText, w.firstLength);
  } else {
    bare::Show(line, w.firstAnswer);
  }
  line << ", alone ";
  if (call.expected.type == Value::kString && call.expected.string) {
    line.Quoted(call.bytes, call.length);
  } else {
    bare::Show(line, call.expected);
  }
  line.Print();
}

void ManyThreadsGetTheSingleThreadedAnswers(const ClassRecord& c) {
  if (!gTally.Check(Prepare(c))) {
    Line line = Tally::Failure();
    line << "the methods cannot all be called alone";
    line.Print();
    return;
  }
  HANDLE threads[kThreads];
  int started = 0;
  for (int t = 0; t < kThreads; ++t) {
    gWorkers[t].index = t;
    threads[t] = CreateThread(nullptr, 0, &Work, &gWorkers[t], 0, nullptr);
    if (threads[t]) ++started;
  }
  if (!gTally.Check(started == kThreads)) {
    Line line = Tally::Failure();
    line << "started " << int64_t{started} << " of " << int64_t{kThreads}
         << " threads";
    line.Print();
  }
  for (int t = 0; t < kThreads; ++t) {
    if (!threads[t]) continue;
    WaitForSingleObject(threads[t], INFINITE);
    CloseHandle(threads[t]);
    Report(gWorkers[t]);
  }
}

}  // namespace

int ProgramMain() {
  if (const ClassRecord* c = bare::LoadAndEnterForClass(&gTally)) {
    ManyThreadsGetTheSingleThreadedAnswers(*c);
  }
  return gTally.Finish("bare_threads");
}
