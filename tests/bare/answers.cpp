// Windows' own answers to the calls the example host in C (examples/host.c)
// makes, each printed as that host prints its own, "  CALL ANSWER": what
// its answers are held to where the build has no inspector (ARM64
// Windows). A global function answers its type's zero value whatever it is
// passed (here the host's arguments, every Integer 1 and every Double 1.0);
// a method's answer is the same Win32 call made directly, for every case of
// the inspector's check (tools/hostkit/check_cases.h, win32_truth.cpp).
//
//   bare_answers
//
// Exit status 0; 1 when a declaration of tests/support/declarations.h
// cannot be read.
#include "tests/support/declarations.h"
#include "tools/bare/kit.h"
#include "tools/hostkit/check_cases.h"
#include "tools/hostkit/win32_truth.h"

namespace {

using bare::Line;
using hostkit::Expected;
using hostkit::Value;
using hostkit::win32::Text;

void Begin(Line& line, const char* name, const Value* arguments, int count) {
  line << "  ";
  bare::ShowCall(line, name, arguments, count);
  line << " ";
}

void ShowText(Line& line, const Text& text) {
  if (text.present) {
    line.Quoted(text.bytes, text.length);
  } else {
    line << "nil";
  }
}

}  // namespace

int ProgramMain() {
  for (const char* declaration : testing_support::kGlobalDeclarations) {
    bare::Signature signature;
    if (!bare::Parse(declaration, &signature)) return 1;
    Value arguments[4];
    for (int p = 0; p < signature.parameterCount; ++p) {
      arguments[p] = {};
      arguments[p].type = signature.parameters[p];
      arguments[p].integer = 1;
      arguments[p].number = 1.0;
    }
    Line line;
    Begin(line, signature.name, arguments, signature.parameterCount);
    bare::Show(line, Value{signature.result});
    line.Print();
  }

  HostInteger delta = 0;
  bool daylight = false;
  hostkit::win32::Zone(&delta, &daylight);
  for (const hostkit::MethodCase& kase : hostkit::kMethodCases) {
    Value argument = {};
    const int count = hostkit::CaseArgumentOf(kase, &argument);
    Line line;
    Begin(line, kase.method, &argument, count);
    Text text;
    switch (kase.expected) {
      case Expected::kItem:
        hostkit::win32::Item(kase.item, kase.capacity, &text);
        ShowText(line, text);
        break;
      case Expected::kCurrency:
        hostkit::win32::Currency(&text);
        ShowText(line, text);
        break;
      case Expected::kComputerName:
        hostkit::win32::ComputerName(&text);
        ShowText(line, text);
        break;
      case Expected::kUserName:
        hostkit::win32::UserName(&text);
        ShowText(line, text);
        break;
      case Expected::kMetric:
        line << (hostkit::win32::Metric() ? "True" : "False");
        break;
      case Expected::kDelta:
        line << int64_t{delta};
        break;
      case Expected::kDaylight:
        line << (daylight ? "True" : "False");
        break;
      case Expected::kZero:
        line.Real(0.0);
        break;
    }
    line.Print();
  }
  return 0;
}
