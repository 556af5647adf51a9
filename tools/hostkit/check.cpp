// The check, the same on every platform: each case of check_cases.h called
// and its answer held to the oracle's (oracle.h), which the build picks for
// the platform.
#include "tools/hostkit/check.h"

#include <stdint.h>
#include <string.h>

#include <optional>

#include "tools/hostkit/call.h"
#include "tools/hostkit/check_cases.h"
#include "tools/hostkit/oracle.h"
#include "tools/hostkit/text.h"
#include "tools/hostkit/watch.h"

namespace hostkit {
namespace {

using Text = Oracle::Text;

// Absent text shows as nil; present text, even when empty, goes through ShownBytes.
std::string ShownText(const Text& text) {
  return text ? ShownBytes(*text) : "nil";
}

// The case of the check that asks for a locale item with the method and
// arguments, or null.
const MethodCase* ItemCase(const std::string& method,
                           const std::vector<Value>& arguments) {
  for (const MethodCase& c : kMethodCases) {
    if (c.expected != Expected::kItem || method != c.method) continue;
    // The type is tested before the integer field is read, so a Boolean argument never matches a
    // numbered case.
    if (c.argument == CaseArgument::kNone
            ? arguments.empty()
            : arguments.size() == 1 && arguments[0].type == Value::kInteger &&
                  arguments[0].integer == c.number) {
      return &c;
    }
  }
  return nullptr;
}

// Explains a nil by the method's capacity, one unit of which is not available to the text. With a
// capacity of 10, a length of 9 passes (9 + 1 <= 10) and gives no reason, while a length of 10
// gives one that says the method holds 9. A negative length gives no reason either.
std::string NilReasonOf(const Oracle& oracle, const MethodCase& c) {
  const long length = oracle.Length(c.item);
  if (length < 0 || length + 1 <= c.capacity) return {};
  return "the platform's text is " +
         Counted(static_cast<uint64_t>(length), "byte") +
         "; this method holds " + std::to_string(c.capacity - 1);
}

// Runs the cases against one host and sorts the outcome into three lists: differences, matching
// nils that the capacity explains, and remarks on the zone reading. Methods() must set class_ and
// case_ before the private methods run, since Call dereferences class_ and ExpectText dereferences
// case_. The host is held by reference and has to outlive the checker.
class Checker {
 public:
  explicit Checker(const RecordingHost& host) : host_(host) {}

  std::vector<std::string> mismatches;
  std::vector<std::string> nils;
  std::vector<std::string> notes;

  // The seven global functions ask nothing of the platform: each answers
  // the zero value of its type, whatever its arguments.
  void Globals() {
    const auto globals = host_.Globals();
    // An empty table counts as a mismatch, since the loop below would otherwise find nothing to
    // object to.
    if (globals.empty()) mismatches.push_back("no global functions");
    for (const MethodRecord* record : globals) {
      Signature signature;
      if (!record || !ParseDeclaration(record->declaration, &signature)) {
        mismatches.push_back("a global function with no declaration");
        continue;
      }
      const std::vector<Value> arguments = GlobalArguments(signature);
      // Set before the call, so that the step already names this entry if it never returns.
      Running(Step::kCalling, ShownCall(signature.name, arguments));
      const auto value = TryCallEntry(*record, false, arguments);
      const std::string call = ShownName(signature.name);
      // CallWith stores only the field of the declared result type, so testing the fields together
      // needs no switch on that type.
      if (!value) {
        mismatches.push_back(call + ": cannot be called");
      } else if (value->string || value->integer || value->boolean ||
                 value->number != 0.0 || value->color) {
        mismatches.push_back(call + ": answers " + Shown(*value) +
                             ", not the zero value");
      }
    }
  }

  void Methods() {
    // The search goes on after a match: if two classes had this name, the last would be used.
    for (const ClassRecord* c : host_.Classes()) {
      if (c && c->name && !strcmp(c->name, "LocaleInfo")) class_ = c;
    }
    if (!class_) {
      mismatches.push_back("no class LocaleInfo");
      return;
    }
    for (const MethodCase& c : kMethodCases) {
      Value argument = {};
      // The vector takes argument by reference and copies it only once constructed, so it sees
      // what CaseArgumentOf filled in, whichever of the two is evaluated first.
      const std::vector<Value> arguments(CaseArgumentOf(c, &argument) ? 1 : 0,
                                         argument);
      case_ = &c;
      Expect(c, arguments);
    }
  }

 private:
  // The method's answer, or nullopt (with the reason kept) when the class
  // has no such method or it cannot be called.
  std::optional<Value> Call(const std::string& call, const char* method,
                            const std::vector<Value>& arguments) {
    const MethodRecord* record = FindMethod(*class_, method);
    if (!record) {
      mismatches.push_back(call + ": no such method");
      return std::nullopt;
    }
    Running(Step::kCalling, call);
    // True puts a null object reference ahead of the arguments.
    auto value = TryCallEntry(*record, true, arguments);
    if (!value) mismatches.push_back(call + ": cannot be called");
    return value;
  }

  std::string Shown(const Value& value) const {
    return hostkit::Shown(host_, value);
  }

  // Nullopt stands for nil on both sides: two nils match, but nil and an empty string differ.
  void ExpectText(const char* method, const std::vector<Value>& arguments,
                  const Text& expected) {
    const std::string call = ShownCall(method, arguments);
    const auto value = Call(call, method, arguments);
    if (!value) return;
    // The string's text is read further down, so a pointer the host does not own has to be turned
    // away here.
    if (value->type != Value::kString || !host_.Owns(value->string)) {
      mismatches.push_back(call + ": answers " + Shown(*value) +
                           ", not a string");
      return;
    }
    const Text answer =
        value->string ? Text(host_.Text(value->string)) : std::nullopt;
    std::string reason;
    if (!expected && case_->expected == Expected::kItem) {
      reason = NilReasonOf(oracle_, *case_);
    }
    const std::string platform =
        ShownText(expected) + (reason.empty() ? "" : " (" + reason + ")");
    if (answer != expected) {
      mismatches.push_back(call + ": plugin " + ShownText(answer) +
                           ", platform " + platform);
    } else if (!reason.empty()) {
      // The answers agree, so this is no mismatch; it is listed to show that the platform does
      // have a text, one too long for the method.
      nils.push_back(call + ": " + platform);
    }
  }

  // The member pointer lets one body serve Integer, Boolean and Double answers. T is deduced from
  // both field and expected, so the two must agree exactly, hence the HostBoolean{...} at the
  // callers.
  template <typename T>
  void ExpectValue(const char* method, const std::vector<Value>& arguments,
                   T Value::*field, T expected) {
    const std::string call = ShownCall(method, arguments);
    const auto value = Call(call, method, arguments);
    if (value && (*value).*field != expected) {
      // A copy of the plugin's Value with one field replaced keeps the declared type, so both
      // sides are printed the same way.
      Value platform = *value;
      platform.*field = expected;
      mismatches.push_back(call + ": plugin " + Shown(*value) + ", platform " +
                           Shown(platform));
    }
  }

  void Expect(const MethodCase& c, const std::vector<Value>& arguments) {
    switch (c.expected) {
      case Expected::kItem:
        return ExpectText(c.method, arguments,
                          oracle_.Item(c.item, c.capacity));
      case Expected::kCurrency:
        return ExpectText(c.method, arguments, oracle_.Currency());
      case Expected::kMetric:
        return ExpectValue(c.method, arguments, &Value::boolean,
                           HostBoolean{oracle_.Metric()});
      case Expected::kDelta:
        ReadZone();
        return ExpectValue(c.method, arguments, &Value::integer, delta_);
      case Expected::kDaylight:
        ReadZone();
        // Passed on here and not under kDelta, so that the shared reading does not bring the same
        // remark from both cases.
        if (!zoneNote_.empty())
          notes.push_back(std::string(c.method) + ": " + zoneNote_);
        return ExpectValue(c.method, arguments, &Value::boolean,
                           HostBoolean{daylight_});
      case Expected::kZero:
        return ExpectValue(c.method, arguments, &Value::number, 0.0);
      case Expected::kComputerName:
        return ExpectText(c.method, arguments, Oracle::ComputerName());
      case Expected::kUserName:
        return ExpectText(c.method, arguments, Oracle::UserName());
    }
  }

  // The zone is read once, at its first case, so that the offset and the
  // daylight flag are held to the same reading.
  void ReadZone() {
    if (zoneRead_) return;
    Oracle::Zone(&delta_, &daylight_, &zoneNote_);
    zoneRead_ = true;
  }

  const RecordingHost& host_;
  Oracle oracle_;
  const ClassRecord* class_ = nullptr;
  const MethodCase* case_ = nullptr;  // the case being checked
  bool zoneRead_ = false;
  HostInteger delta_ = 0;
  bool daylight_ = false;
  std::string zoneNote_;
};

}  // namespace

// Fills three fields of each Value whatever its type, and the call shape later picks the one it
// needs. For a Double and an Integer, DoubleInteger passes kGlobalDouble from the first Value and
// kGlobalInteger from the second.
std::vector<Value> GlobalArguments(const Signature& signature) {
  std::vector<Value> arguments;
  for (Value::Type type : signature.parameters) {
    Value argument{type};
    argument.integer = kGlobalInteger;
    argument.boolean = kGlobalBoolean;
    argument.number = kGlobalDouble;
    arguments.push_back(argument);
  }
  return arguments;
}

// The returned mismatches list those of the global functions first, then those of the methods, and
// are empty when nothing differed. Either output pointer may be null; otherwise its vector is
// replaced, not appended to.
std::vector<std::string> CheckAnswers(const RecordingHost& host,
                                      std::vector<std::string>* nils,
                                      std::vector<std::string>* notes) {
  Checker checker(host);
  checker.Globals();
  checker.Methods();
  if (nils) *nils = checker.nils;
  if (notes) *notes = checker.notes;
  return checker.mismatches;
}

// Looks only at the case and the platform, not at the plugin's answer, so the reason fits only an
// answer already known to be nil. A method or argument that matches no item case gives an empty
// string.
std::string NilReason(const std::string& method,
                      const std::vector<Value>& arguments) {
  const MethodCase* c = ItemCase(method, arguments);
  return c ? NilReasonOf(Oracle(), *c) : std::string();
}

}  // namespace hostkit
