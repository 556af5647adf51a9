#include "tools/hostkit/check.h"

#include <stdint.h>
#include <string.h>

#include <optional>

#include "localeinfo/locale_items.h"
#include "tools/hostkit/direct_platform.h"
#include "tools/hostkit/text.h"

namespace hostkit {
namespace {

// The room the plugin gives each query: the Windows buffers' sizes, in as
// many characters as the platform's text may take bytes for each.
constexpr int kBytesPerCharacter = localeinfo::kBytesPerCharacter;
constexpr int kLong = 30 * kBytesPerCharacter;   // full day and month names
constexpr int kShort = 10 * kBytesPerCharacter;  // every other locale text
constexpr int kName = 50 * kBytesPerCharacter;   // computer and user names

// A text answer: nullopt for nil.
using Text = std::optional<std::string>;

std::string ShownText(const Text& text) {
  return text ? ShownBytes(*text) : "nil";
}

Value Integer(HostInteger n) {
  Value value{Value::kInteger};
  value.integer = n;
  return value;
}

Value Boolean(bool b) {
  Value value{Value::kBoolean};
  value.boolean = b ? 1 : 0;
  return value;
}

// Each LocaleInfo text method's call, with the locale item the plugin must
// answer it from and that item's capacity. Day n asks for item 40 + n and
// month n for item 55 + n (Sunday, the first day, is item 48, not 41); any
// other number follows the same arithmetic, so the edges are here too.
struct TextCase {
  const char* method;
  bool takesNumber;
  HostInteger number;
  uint32_t item;
  int capacity;
};
constexpr TextCase kTextCases[] = {
    {"DayName", true, 1, 48, kLong},
    {"DayName", true, 2, 42, kLong},
    {"DayName", true, 3, 43, kLong},
    {"DayName", true, 4, 44, kLong},
    {"DayName", true, 5, 45, kLong},
    {"DayName", true, 6, 46, kLong},
    {"DayName", true, 7, 47, kLong},
    {"DayName", true, 8, 48, kLong},
    {"DayName", true, 0, 40, kLong},
    {"DayName", true, INT32_MIN, 0x80000028u, kLong},
    {"DayNameAbbrev", true, 1, 55, kShort},
    {"DayNameAbbrev", true, 2, 49, kShort},
    {"DayNameAbbrev", true, 7, 54, kShort},
    {"DayNameAbbrev", true, -1, 46, kShort},
    {"MonthName", true, 1, 56, kLong},
    {"MonthName", true, 2, 57, kLong},
    {"MonthName", true, 3, 58, kLong},
    {"MonthName", true, 4, 59, kLong},
    {"MonthName", true, 5, 60, kLong},
    {"MonthName", true, 6, 61, kLong},
    {"MonthName", true, 7, 62, kLong},
    {"MonthName", true, 8, 63, kLong},
    {"MonthName", true, 9, 64, kLong},
    {"MonthName", true, 10, 65, kLong},
    {"MonthName", true, 11, 66, kLong},
    {"MonthName", true, 12, 67, kLong},
    {"MonthName", true, 13, 4110, kLong},
    {"MonthName", true, INT32_MAX, 4110, kLong},
    {"MonthName", true, 0, 55, kLong},
    {"MonthNameAbbrev", true, 1, 68, kShort},
    {"MonthNameAbbrev", true, 2, 69, kShort},
    {"MonthNameAbbrev", true, 3, 70, kShort},
    {"MonthNameAbbrev", true, 4, 71, kShort},
    {"MonthNameAbbrev", true, 5, 72, kShort},
    {"MonthNameAbbrev", true, 6, 73, kShort},
    {"MonthNameAbbrev", true, 7, 74, kShort},
    {"MonthNameAbbrev", true, 8, 75, kShort},
    {"MonthNameAbbrev", true, 9, 76, kShort},
    {"MonthNameAbbrev", true, 10, 77, kShort},
    {"MonthNameAbbrev", true, 11, 78, kShort},
    {"MonthNameAbbrev", true, 12, 79, kShort},
    {"MonthNameAbbrev", true, 13, 4111, kShort},
    {"DateSeparator", false, 0, 29, kShort},
    {"DecimalPoint", false, 0, 14, kShort},
    {"ThousandsSeparator", false, 0, 15, kShort},
};

class Checker {
 public:
  explicit Checker(const RecordingHost& host) : host_(host) {}

  std::vector<std::string> mismatches;

  // The seven global functions ask nothing of the platform: each answers
  // the zero value of its type, whatever its arguments.
  void Globals() {
    const auto globals = host_.Globals();
    if (globals.empty()) mismatches.push_back("no global functions");
    for (const MethodRecord* record : globals) {
      Signature signature;
      if (!record || !ParseDeclaration(record->declaration, &signature)) {
        mismatches.push_back("a global function with no declaration");
        continue;
      }
      std::vector<Value> arguments;
      for (Value::Type type : signature.parameters) {
        Value argument{type};
        argument.integer = -123456;
        argument.boolean = 1;
        argument.number = 1e18;
        arguments.push_back(argument);
      }
      const auto value = TryCallEntry(*record, false, arguments);
      const std::string call = signature.name;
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
    for (const ClassRecord* c : host_.Classes()) {
      if (c && c->name && !strcmp(c->name, "LocaleInfo")) class_ = c;
    }
    if (!class_) {
      mismatches.push_back("no class LocaleInfo");
      return;
    }
    for (const TextCase& c : kTextCases) {
      std::vector<Value> arguments;
      if (c.takesNumber) arguments.push_back(Integer(c.number));
      ExpectText(c.method, arguments,
                 direct::Text(direct::kUserDefault, c.item, c.capacity));
    }
    Currency();
    Metric();
    Zone();
    Names();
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
    auto value = TryCallEntry(*record, true, arguments);
    if (!value) mismatches.push_back(call + ": cannot be called");
    return value;
  }

  std::string Shown(const Value& value) const {
    return hostkit::Shown(host_, value);
  }

  void ExpectText(const char* method, const std::vector<Value>& arguments,
                  const Text& expected) {
    const std::string call = ShownCall(method, arguments);
    const auto value = Call(call, method, arguments);
    if (!value) return;
    if (value->type != Value::kString || !host_.Owns(value->string)) {
      mismatches.push_back(call + ": answers " + Shown(*value) +
                           ", not a string");
      return;
    }
    const Text answer =
        value->string ? Text(host_.Text(value->string)) : std::nullopt;
    if (answer != expected) {
      mismatches.push_back(call + ": plugin " + ShownText(answer) +
                           ", platform " + ShownText(expected));
    }
  }

  template <typename T>
  void ExpectValue(const char* method, const std::vector<Value>& arguments,
                   T Value::*field, T expected) {
    const std::string call = ShownCall(method, arguments);
    const auto value = Call(call, method, arguments);
    if (value && (*value).*field != expected) {
      Value platform = *value;
      platform.*field = expected;
      mismatches.push_back(call + ": plugin " + Shown(*value) + ", platform " +
                           Shown(platform));
    }
  }

  // The symbol, with a space on the side facing the amount when the
  // placement code (0 to 3) says there is one.
  void Currency() {
    const Text symbol = direct::Text(direct::kUserDefault, 20, kShort);
    const Text code = direct::Text(direct::kUserDefault, 27, kShort);
    Text expected;
    if (symbol && code) {
      expected = *symbol;
      if ((*code)[0] == '2') *expected += ' ';
      if ((*code)[0] == '3') expected = ' ' + *expected;
    }
    ExpectText("CurrencySymbol", {}, expected);
  }

  void Metric() {
    uint32_t locale = direct::GetUserDefaultLCID();
    if (!locale) locale = direct::GetSystemDefaultLCID();
    const Text measure = direct::Text(locale, 13, 2);
    ExpectValue("IsMetric", {}, &Value::boolean,
                HostBoolean{measure && (*measure)[0] == '0'});
  }

  // UTC = local time + bias: the offset east of Greenwich is minus the bias
  // in force, in seconds.
  void Zone() {
    direct::Zone zone = {};
    const uint32_t state = direct::GetZone(&zone);
    long bias = zone.Bias;
    if (state == 2) bias += zone.DaylightBias;
    if (state == 1) bias += zone.StandardBias;
    ExpectValue(
        "LocationGMTDelta", {}, &Value::integer,
        static_cast<HostInteger>(state == 0xFFFFFFFFu ? 0 : -60 * bias));
    ExpectValue("LocationDlsFlag", {}, &Value::boolean,
                HostBoolean{state == 2 && zone.DaylightBias != 0});
    ExpectValue("LocationLatitude", {}, &Value::number, 0.0);
    ExpectValue("LocationLongitude", {}, &Value::number, 0.0);
  }

  // The names as the identity calls give them into the plugin's buffer
  // size; the user name's size counts its terminator, the computer name's
  // does not.
  void Names() {
    char computer[kName] = {};
    direct::Size size = sizeof computer;
    ExpectText("ComputerName", {},
               direct::ComputerName(computer, &size)
                   ? Text(std::string(computer, size))
                   : std::nullopt);
    char user[kName] = {};
    size = sizeof user;
    const Text expected = direct::UserName(user, &size) && size > 0
                              ? Text(std::string(user, size - 1))
                              : std::nullopt;
    for (bool shortName : {true, false}) {
      ExpectText("UserName", {Boolean(shortName)}, expected);
    }
  }

  const RecordingHost& host_;
  const ClassRecord* class_ = nullptr;
};

}  // namespace

std::vector<std::string> CheckAnswers(const RecordingHost& host) {
  Checker checker(host);
  checker.Globals();
  checker.Methods();
  return checker.mismatches;
}

}  // namespace hostkit
