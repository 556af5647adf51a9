// libFuzzer target: the fuzz input scripts the fake platform (item bytes and
// returned counts, failures, zone state and biases, names of any length)
// and the host (which entries it has), then drives the entry and every
// method entry with fuzzed arguments. The sanitizers catch any read past a
// buffer; the checks below catch results longer than their buffers allow.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdint.h>
#include <stdlib.h>

#include <set>
#include <string>

#include "localeinfo/locale_items.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/fresh_slots.h"
#include "tools/hostkit/call.h"
#include "tools/hostkit/recording_host.h"

namespace {

using hostkit::Value;

void Check(bool condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "broken: %s\n", what);
    abort();
  }
}

platform::fake::LocaleAnswer Answer(FuzzedDataProvider& input) {
  platform::fake::LocaleAnswer answer;
  answer.bytes = input.ConsumeRandomLengthString(80);
  if (input.ConsumeBool()) answer.returned = input.ConsumeIntegral<int>();
  return answer;
}

platform::fake::NameAnswer Name(FuzzedDataProvider& input) {
  platform::fake::NameAnswer answer;
  if (input.ConsumeBool()) {
    answer.name = std::string(input.ConsumeIntegralInRange<size_t>(0, 60),
                              input.ConsumeIntegral<char>());
  }
  if (input.ConsumeBool()) {
    answer.reportedSize = input.ConsumeIntegral<platform::DWORD>();
  }
  return answer;
}

// The longest result each string method may give: its buffer less the
// terminator, and the currency symbol's one space more.
size_t Longest(const std::string& method) {
  using namespace localeinfo;
  if (method == "DayName") return kDayNameCapacity - 1;
  if (method == "DayNameAbbrev") return kDayNameAbbrevCapacity - 1;
  if (method == "MonthName") return kMonthNameCapacity - 1;
  if (method == "MonthNameAbbrev") return kMonthNameAbbrevCapacity - 1;
  if (method == "ComputerName" || method == "UserName") {
    return kNameCapacity - 1;
  }
  if (method == "CurrencySymbol") return kCurrencyCapacity;
  return kSeparatorCapacity - 1;  // the date, decimal and thousands texts
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  platform::fake::ScopedScript script;
  script->logCalls = false;
  script->userLocale = input.ConsumeIntegral<platform::LCID>();
  script->systemLocale = input.ConsumeIntegral<platform::LCID>();
  script->zoneState = input.ConsumeIntegral<platform::DWORD>();
  script->bias = input.ConsumeIntegral<platform::LONG>();
  script->standardBias = input.ConsumeIntegral<platform::LONG>();
  script->daylightBias = input.ConsumeIntegral<platform::LONG>();
  script->computerName = Name(input);
  script->userName = Name(input);
  if (input.ConsumeBool()) script->anyItem = Answer(input);
  for (const platform::LCTYPE item : {0x0Du, 0x14u, 0x1Bu, 0x1Du, 0x30u}) {
    if (input.ConsumeBool()) script->items[item] = Answer(input);
  }
  std::set<std::string> leftOut;
  for (const char* entry : {"RegisterPluginVersion", "REALBuildString",
                            "PluginRegisterMethod", "PluginRegisterClass"}) {
    if (input.ConsumeBool()) leftOut.insert(entry);
  }

  testing_support::FreshSlots slots;
  hostkit::RecordingHost host(leftOut);
  REALPluginMain(&hostkit::RecordingHost::Resolve);
  Check(host.Globals().size() ==
            (leftOut.count("PluginRegisterMethod") ? 0u : 7u),
        "seven global functions");

  std::vector<std::pair<const MethodRecord*, bool>> entries;
  for (const MethodRecord* record : host.Globals()) {
    entries.push_back({record, false});
  }
  for (const ClassRecord* c : host.Classes()) {
    for (int i = 0; i < c->methodCount; ++i) {
      entries.push_back({&c->methods[i], true});
    }
  }
  while (input.remaining_bytes() > 0 && !entries.empty()) {
    const auto& [record, classMethod] =
        entries[input.ConsumeIntegralInRange<size_t>(0, entries.size() - 1)];
    hostkit::Signature signature;
    Check(hostkit::ParseDeclaration(record->declaration, &signature),
          "a declaration");
    std::vector<Value> arguments;
    for (const Value::Type type : signature.parameters) {
      Value argument{type};
      argument.integer = input.ConsumeIntegral<HostInteger>();
      argument.boolean = input.ConsumeIntegral<HostBoolean>();
      argument.number = input.ConsumeFloatingPoint<double>();
      arguments.push_back(argument);
    }
    const int before = host.builderCalls();
    const Value result = hostkit::CallEntry(*record, classMethod, arguments);
    if (!classMethod) {
      Check(!result.string && result.integer == 0 && result.color == 0,
            "a global function answers zero");
      Check(host.builderCalls() == before, "no string built");
    } else if (signature.result == Value::kString) {
      // One string built for a non-nil result, none for nil, and the
      // builder's own handle given back.
      Check(host.builderCalls() == before + (result.string ? 1 : 0),
            "one builder call per string");
      if (result.string) {
        Check(result.string ==
                  hostkit::RecordingHost::HandleOf(static_cast<size_t>(before)),
              "the builder's handle");
        Check(host.Text(result.string).size() <= Longest(signature.name),
              "a result that fits its buffer");
      }
    } else if (signature.result == Value::kDouble) {
      Check(result.number == 0.0, "coordinates are 0.0");
    } else if (signature.result == Value::kBoolean) {
      Check(result.boolean <= 1, "a Boolean is 0 or 1");
    }
  }
  return 0;
}
