// The end-to-end test, built with no C++ runtime: the plugin loaded from its
// file and entered by the recording host, its registrations held to the
// host's expectations, and every global function and method called and
// each answer held against the same Win32 calls made directly here (the
// cases and the truth of the inspector's check). The environment says which
// locale and zone the run expects, so a run that silently fell back to a
// default locale fails.
//
//   bare_e2e [PLUGIN]
//
// PLUGIN: the argument, else LOCALEINFO_PLUGIN's, else LocaleInfo.dll beside
// the program.
//
// Exit status 0 when every check passed, 1 otherwise.
#include <windows.h>

#include "tests/support/declarations.h"
#include "tools/bare/kit.h"
#include "tools/hostkit/check_cases.h"
#include "tools/hostkit/win32_truth.h"

namespace {

using bare::Line;
using bare::Tally;
using hostkit::Value;
using hostkit::win32::Text;

// Shared by all the checks below: each failed Check is followed by a printed line, and ProgramMain
// takes the exit status from its Finish.
Tally gTally;

// Takes the array by reference, so passing a pointer does not compile instead of giving a wrong
// count. The result is an int to compare with the record's signed counts without mixing
// signedness.
template <typename T, size_t N>
constexpr int CountOf(const T (&)[N]) {
  return static_cast<int>(N);
}

bool Same(const char* a, const char* b) {
  // Two null pointers are equal, and null differs from any text, the empty one included.
  if (!a || !b) return a == b;
  while (*a && *a == *b) ++a, ++b;
  // The loop stops at the first difference or at a's terminator, so a prefix does not match:
  // "Local" against "LocaleInfo" ends by comparing NUL with 'e'.
  return *a == *b;
}

void ShowText(Line& line, const Text& text) {
  if (text.present) {
    line.Quoted(text.bytes, text.length);
  } else {
    line << "nil";
  }
}

// The names looked up, the version announced first, the global functions
// with their exact declarations, each answering its type's zero value and
// building no string, then the one class.
void Registrations() {
  const bare::Recording& r = bare::Recorded();
  const char* const kLookups[] = {"RegisterPluginVersion", "REALBuildString",
                                  "PluginRegisterMethod",
                                  "PluginRegisterClass"};
  int lookups = 0;
  bool inOrder = true;
  // The loops over the events are bounded by the array as well as by r.count, so a count larger
  // than the array holds cannot lead to a read past its end.
  for (int i = 0; i < r.count && i < CountOf(r.events); ++i) {
    if (r.events[i].kind != bare::Event::kLookup) continue;
    // The bound is tested before the name is read, so a fifth lookup clears inOrder without
    // indexing past kLookups.
    inOrder &= lookups < CountOf(kLookups) &&
               Same(r.events[i].name, kLookups[lookups]);
    ++lookups;
  }
  // The count is needed beside the order: three right lookups out of four leave inOrder true.
  if (!gTally.Check(inOrder && lookups == CountOf(kLookups))) {
    Line line = Tally::Failure();
    line << "lookups:";
    for (int i = 0; i < r.count && i < CountOf(r.events); ++i) {
      if (r.events[i].kind == bare::Event::kLookup) {
        line << " " << r.events[i].name;
      }
    }
    line.Print();
  }
  if (!gTally.Check(r.count >= 2 && r.events[1].kind == bare::Event::kVersion &&
                    r.events[1].version == LOCALEINFO_PLUGIN_VERSION)) {
    Line line = Tally::Failure();
    line << "the second event is no announcement of version 5";
    line.Print();
  }
  // Both bounds on r.count come before it is used as an index: zero events would read events[-1],
  // and more than the array holds would read past its end.
  if (!gTally.Check(r.count >= 1 && r.count <= CountOf(r.events) &&
                    r.events[r.count - 1].kind == bare::Event::kRegisterClass &&
                    r.classCount == 1)) {
    Line line = Tally::Failure();
    line << "registers " << static_cast<int64_t>(r.classCount)
         << " classes, not one class last";
    line.Print();
  }

  // A reference keeps the array type that CountOf needs; a pointer would lose the length.
  const auto& kDeclarations = testing_support::kGlobalDeclarations;
  int globals = 0;
  for (int i = 0; i < r.count && i < CountOf(r.events); ++i) {
    if (r.events[i].kind != bare::Event::kRegisterMethod) continue;
    const MethodRecord* record = r.events[i].method;
    const char* declaration = record ? record->declaration : nullptr;
    // Past the end of the list nothing is expected, so a surplus function's declaration is
    // compared with null and fails, and the array is not read beyond its end.
    const char* expected =
        globals < CountOf(kDeclarations) ? kDeclarations[globals] : nullptr;
    ++globals;
    bare::Signature signature;
    Value arguments[4];
    Value answer = {};
    // Each step guards the next: the record is there, its declaration is the expected one, and it
    // parses. The signature is read only when all three hold, which is why the loop and the call
    // below test `called` first.
    bool called = record && Same(declaration, expected) &&
                  bare::Parse(declaration, &signature);
    for (int p = 0; called && p < signature.parameterCount; ++p) {
      arguments[p] = {};
      // The integer, boolean and number fields are all filled whatever the parameter's type is, so
      // no case per type is needed here.
      arguments[p].type = signature.parameters[p];
      arguments[p].integer = hostkit::kGlobalInteger;
      arguments[p].boolean = hostkit::kGlobalBoolean;
      arguments[p].number = hostkit::kGlobalDouble;
    }
    called = called && bare::Call(*record, false, arguments,
                                  signature.parameterCount, &answer);
    // All the fields are checked, not just the one the declared result uses, so a value left in
    // the wrong field fails too.
    if (!gTally.Check(called && !answer.string && !answer.integer &&
                      !answer.boolean && answer.number == 0.0 &&
                      !answer.color)) {
      Line line = Tally::Failure();
      line << "global function " << static_cast<int64_t>(globals) << ", "
           << (declaration ? declaration : "(no declaration)");
      if (called) {
        line << ": answers ";
        bare::Show(line, answer);
        line << ", not the zero value";
      } else {
        line << ": not " << (expected ? expected : "registered");
      }
      line.Print();
    }
  }
  // The loop above sees only what was registered. Without this count, a plugin that registers one
  // function too few, the rest being right, would pass.
  if (!gTally.Check(globals == CountOf(kDeclarations))) {
    Line line = Tally::Failure();
    line << "registers " << static_cast<int64_t>(globals)
         << " global functions, not " << int64_t{CountOf(kDeclarations)};
    line.Print();
  }
  // Zero can be asked for here because no method has been called yet; AnswersAsThePlatformDoes
  // later requires the same counter to be above zero.
  if (!gTally.Check(bare::BuilderCalls() == 0)) {
    Line line = Tally::Failure();
    line << "the global functions built " << bare::BuilderCalls() << " strings";
    line.Print();
  }
}

// The class LocaleInfo with its methods' exact declarations, in table
// order.
const ClassRecord* LocaleInfoClass() {
  const ClassRecord* c = bare::Recorded().firstClass;
  if (!gTally.Check(c && Same(c->name, "LocaleInfo"))) {
    Line line = Tally::Failure();
    line << "no class LocaleInfo";
    line.Print();
    // Without the class there is nothing to call, and ProgramMain then skips the answers. A mere
    // difference in the declarations, below, is reported but still returns the class, so its
    // answers are checked as well.
    return nullptr;
  }
  const auto& kDeclarations = testing_support::kMethodDeclarations;
  // The loop runs only when the table is there and its count equals the list's, so one index is
  // valid for both.
  bool same = c->methods && c->methodCount == CountOf(kDeclarations);
  for (int i = 0; same && i < c->methodCount; ++i) {
    same = Same(c->methods[i].declaration, kDeclarations[i]);
  }
  if (!gTally.Check(same)) {
    Line line = Tally::Failure();
    line << "the class's " << static_cast<int64_t>(c->methodCount)
         << " methods are not the " << int64_t{CountOf(kDeclarations)}
         << " declared";
    line.Print();
  }
  return c;
}

// The locale identifier, Monday's name and the zone's standard bias the
// run's environment names, when it names them.
void RunsWhereAskedFor() {
  char expected[128];
  int64_t number = 0;
  if (bare::Environment("LOCALEINFO_EXPECT_LCID", expected, sizeof expected)) {
    const LCID locale = GetUserDefaultLCID();
    // The text must parse before `number` means anything. The comparison is made in 64 bits, so an
    // unsigned LCID is not mistaken for a negative number.
    if (!gTally.Check(bare::ParseNumber(expected, &number) &&
                      locale == number)) {
      Line line = Tally::Failure();
      line << "the user's locale is ";
      line.Hex(locale) << ", not " << expected;
      line.Print();
    }
  }
  if (bare::Environment("LOCALEINFO_EXPECT_MONDAY", expected,
                        sizeof expected)) {
    Text monday;
    hostkit::win32::Item(LOCALE_SDAYNAME1, hostkit::kLong, &monday);
    int length = 0;
    while (expected[length]) ++length;
    // Equal lengths are required first, so the byte loop stays within both texts and a name that
    // is merely a prefix fails.
    bool same = monday.present && monday.length == length;
    for (int i = 0; same && i < length; ++i) {
      same = monday.bytes[i] == expected[i];
    }
    if (!gTally.Check(same)) {
      Line line = Tally::Failure();
      line << "Monday is ";
      ShowText(line, monday);
      line << ", not ";
      line.Quoted(expected, length);
      line.Print();
    }
  }
  if (bare::Environment("LOCALEINFO_EXPECT_BIAS", expected, sizeof expected)) {
    TIME_ZONE_INFORMATION zone = {};
    const DWORD state = GetTimeZoneInformation(&zone);
    // The state is tested first, since a failed call leaves no bias to compare. Bias is in minutes
    // and is what is added to local time to get UTC: a zone one hour east of UTC has -60, in
    // summer too, as the daylight part is a separate field.
    if (!gTally.Check(state != TIME_ZONE_ID_INVALID &&
                      bare::ParseNumber(expected, &number) &&
                      zone.Bias == number)) {
      Line line = Tally::Failure();
      line << "the zone's bias is " << int64_t{zone.Bias} << ", not "
           << expected;
      line.Print();
    }
  }
}

// One case of the check: the method called, and its answer held to the
// platform's.
class Case {
 public:
  // Makes the call at once. If the method is missing or cannot be called, the failure is noted and
  // called_ stays false, so the Expect methods return without comparing an answer that does not
  // exist.
  Case(const ClassRecord& c, const hostkit::MethodCase& kase) : kase_(kase) {
    count_ = hostkit::CaseArgumentOf(kase, &argument_);
    const MethodRecord* record = bare::FindMethod(c, kase.method);
    // Comes before the call and not after it, because the Expect methods still look up the
    // answer's string through Owns and TextOf once the constructor has returned.
    bare::Forget();
    if (!record) {
      Fail() << ": no such method";
    } else if (!bare::Call(*record, true, &argument_, count_, &answer_)) {
      Fail() << ": cannot be called";
    } else {
      called_ = true;
    }
  }

  void ExpectText(const Text& expected) {
    if (!called_) return;
    // The type and the string's owner are checked before TextOf reads the string.
    if (answer_.type != Value::kString || !bare::Owns(answer_.string)) {
      Line& line = Fail() << ": answers ";
      bare::Show(line, answer_);
      line << ", not a string";
      return;
    }
    const bare::Built text = bare::TextOf(answer_.string);
    // Settles the null answer, which matches only a platform text that is not present: null
    // against a present but empty text is a failure.
    bool same = !answer_.string == !expected.present;
    if (answer_.string) {
      same = text.length == expected.length;
      for (int i = 0; same && i < expected.length; ++i) {
        same = text.bytes[i] == expected.bytes[i];
      }
    }
    if (!same) {
      Line& line = Fail() << ": plugin ";
      bare::Show(line, answer_);
      line << ", platform ";
      ShowText(line, expected);
    }
  }

  template <typename T>
  void ExpectValue(T Value::*field, T expected) {
    // T is deduced from the field and from the expected value alike, so the two types must agree;
    // callers therefore convert a bool to HostBoolean.
    if (!called_) return;
    if (answer_.*field != expected) {
      // A copy of the answer with one field replaced keeps its type, so both sides are shown in
      // the same form.
      Value platform = answer_;
      platform.*field = expected;
      Line& line = Fail() << ": plugin ";
      bare::Show(line, answer_);
      line << ", platform ";
      bare::Show(line, platform);
    }
  }

  // Counts the case once, whatever happened in it, and prints here because the Expect methods go
  // on adding to the line after Fail returns.
  ~Case() {
    if (!gTally.Check(!failed_)) line_.Print();
  }
  // A copy would count the same case a second time when destroyed.
  Case(const Case&) = delete;
  Case& operator=(const Case&) = delete;

 private:
  // Starts the line afresh with the call as made, and returns it by reference so that the caller
  // appends the reason to the member the destructor prints.
  Line& Fail() {
    failed_ = true;
    line_ = Tally::Failure();
    bare::ShowCall(line_, kase_.method, &argument_, count_);
    return line_;
  }

  const hostkit::MethodCase& kase_;
  Value argument_ = {};
  int count_ = 0;
  Value answer_ = {};
  bool called_ = false;
  bool failed_ = false;
  Line line_;
};

// Every case of the check, then the months that every locale tested has.
void AnswersAsThePlatformDoes(const ClassRecord& c) {
  bool zoneRead = false;
  HostInteger delta = 0;
  bool daylight = false;
  for (const hostkit::MethodCase& kase : hostkit::kMethodCases) {
    Case call(c, kase);
    Text text;
    // True for the cases whose answer is a text; the rest go on to the switch. Leaving by
    // `continue` still destroys `call`, which counts the case.
    if (hostkit::win32::CaseText(kase, &text)) {
      call.ExpectText(text);
      continue;
    }
    if (kase.expected == hostkit::Expected::kDelta ||
        kase.expected == hostkit::Expected::kDaylight) {
      // Read once, so that the offset and the flag hold to one reading.
      if (!zoneRead) hostkit::win32::Zone(&delta, &daylight);
      zoneRead = true;
    }
    switch (kase.expected) {
      case hostkit::Expected::kMetric:
        call.ExpectValue(&Value::boolean,
                         HostBoolean{hostkit::win32::Metric()});
        break;
      case hostkit::Expected::kDelta:
        call.ExpectValue(&Value::integer, delta);
        break;
      case hostkit::Expected::kDaylight:
        call.ExpectValue(&Value::boolean, HostBoolean{daylight});
        break;
      case hostkit::Expected::kZero:
        call.ExpectValue(&Value::number, 0.0);
        break;
      default:  // a text case, held above
        break;
    }
  }
  if (!gTally.Check(bare::BuilderCalls() > 0)) {
    Line line = Tally::Failure();
    line << "the methods built no string";
    line.Print();
  }
  const MethodRecord* month = bare::FindMethod(c, "MonthName");
  // These answers are held to being non-empty, not to the platform's text. A missing method skips
  // the loop.
  for (HostInteger n = 1; month && n <= 12; ++n) {
    const Value argument = hostkit::Integer(n);
    Value answer = {};
    bare::Forget();
    const bool called = bare::Call(*month, true, &argument, 1, &answer);
    if (!gTally.Check(called && answer.type == Value::kString &&
                      answer.string && bare::Owns(answer.string) &&
                      bare::TextOf(answer.string).length > 0)) {
      Line line = Tally::Failure();
      line << "MonthName(" << int64_t{n} << ") is empty";
      line.Print();
    }
  }
}

}  // namespace

// Nothing is checked unless the plugin loads and its entry returns success to LoadAndEnter.
// Registrations must come first, as it requires that no string has been built, which the method
// calls would change.
int ProgramMain() {
  if (bare::LoadAndEnter(&gTally)) {
    Registrations();
    RunsWhereAskedFor();
    if (const ClassRecord* c = LocaleInfoClass()) AnswersAsThePlatformDoes(*c);
  }
  return gTally.Finish("bare_e2e");
}
