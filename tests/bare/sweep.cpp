// The argument sweep, built with no C++ runtime: every numbered method over
// all of [-65536, 65536], INT32_MIN, INT32_MAX and a million seeded random
// values, each answer a string of this host no longer than its buffer's
// capacity less one, and equal to the platform's own answer for the locale
// item the day or month arithmetic names, asked for directly.
//
//   bare_sweep [PLUGIN]
//
// PLUGIN: the argument, else LOCALEINFO_PLUGIN's, else LocaleInfo.dll beside
// the program.
//
// Exit status 0 when every check passed, 1 otherwise.
#include "localeinfo/locale_items.h"
#include "tools/bare/kit.h"
#include "tools/hostkit/win32_truth.h"

namespace {

using bare::Line;
using bare::Tally;
using hostkit::Value;

Tally gTally;

// The item each number names: days run Monday (item 42) to Sunday (48)
// with the host's day 1 Sunday; months run from item 56, any number above
// twelve naming the thirteenth month. Sums wrap around, as uint32_t does.
uint32_t DayItem(HostInteger n) {
  return n == 1 ? 48u : 40u + static_cast<uint32_t>(n);
}
uint32_t DayAbbrevItem(HostInteger n) {
  return n == 1 ? 55u : 47u + static_cast<uint32_t>(n);
}
uint32_t MonthItem(HostInteger n) {
  return n >= 13 ? 0x100Eu : 55u + static_cast<uint32_t>(n);
}
uint32_t MonthAbbrevItem(HostInteger n) {
  return n >= 13 ? 0x100Fu : 67u + static_cast<uint32_t>(n);
}

struct Numbered {
  const char* name;
  int capacity;
  uint32_t (*item)(HostInteger);
};
constexpr Numbered kNumbered[] = {
    {"DayName", localeinfo::kDayNameCapacity, DayItem},
    {"DayNameAbbrev", localeinfo::kDayNameAbbrevCapacity, DayAbbrevItem},
    {"MonthName", localeinfo::kMonthNameCapacity, MonthItem},
    {"MonthNameAbbrev", localeinfo::kMonthNameAbbrevCapacity, MonthAbbrevItem},
};

// SplitMix64: a fixed seed gives the same values on every run.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  HostInteger Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return static_cast<HostInteger>(static_cast<uint32_t>(z ^ (z >> 31)));
  }

 private:
  uint64_t state_;
};

constexpr int kRandomCount = 1000000;
constexpr int kShownPerMethod = 5;

// The n-th argument of the sweep: the range, both extremes, then the
// random values.
class Arguments {
 public:
  static constexpr int64_t kCount = 131073 + 2 + kRandomCount;
  HostInteger At(int64_t i) {
    if (i <= 131072) return static_cast<HostInteger>(i - 65536);
    if (i == 131073) return INT32_MIN;
    if (i == 131074) return INT32_MAX;
    return random_.Next();
  }

 private:
  Random random_{20261222};
};

bool SameText(const bare::Built& answer, const hostkit::win32::Text& truth) {
  if (answer.length != truth.length) return false;
  for (int i = 0; i < truth.length; ++i) {
    if (answer.bytes[i] != truth.bytes[i]) return false;
  }
  return true;
}

void Sweep(const ClassRecord& c, const Numbered& method) {
  const MethodRecord* record = bare::FindMethod(c, method.name);
  if (!gTally.Check(record != nullptr)) {
    Line line = Tally::Failure();
    line << "no method " << method.name;
    line.Print();
    return;
  }
  const int64_t longestAllowed = method.capacity - 1;
  int64_t longest = 0;
  HostInteger longestAt = 0;
  int64_t differences = 0;
  Arguments arguments;
  for (int64_t i = 0; i < Arguments::kCount; ++i) {
    const Value argument = hostkit::Integer(arguments.At(i));
    Value answer = {};
    bare::Forget();
    bool same = bare::Call(*record, true, &argument, 1, &answer) &&
                answer.type == Value::kString && bare::Owns(answer.string);
    hostkit::win32::Text truth;
    hostkit::win32::Item(method.item(argument.integer), method.capacity,
                         &truth);
    if (same && answer.string) {
      const bare::Built text = bare::TextOf(answer.string);
      if (text.length > longest) {
        longest = text.length;
        longestAt = argument.integer;
      }
      same = truth.present && SameText(text, truth);
    } else if (same) {
      same = !truth.present;
    }
    if (!same && ++differences <= kShownPerMethod) {
      Line line = Tally::Failure();
      bare::ShowCall(line, method.name, &argument, 1);
      line << ": plugin ";
      bare::Show(line, answer);
      line << ", platform ";
      if (truth.present) {
        line.Quoted(truth.bytes, truth.length);
      } else {
        line << "nil";
      }
      line.Print();
    }
  }
  if (!gTally.Check(differences == 0) && differences > kShownPerMethod) {
    Line line = Tally::Failure();
    line << method.name << ": " << differences
         << " answers differ from the platform's";
    line.Print();
  }
  if (!gTally.Check(longest <= longestAllowed)) {
    Line line = Tally::Failure();
    line << method.name << "(" << int64_t{longestAt} << ") answers " << longest
         << " bytes, more than its capacity less one, " << longestAllowed;
    line.Print();
  }
}

// The symbol and one space.
void CurrencyFits(const ClassRecord& c) {
  const MethodRecord* record = bare::FindMethod(c, "CurrencySymbol");
  Value answer = {};
  bare::Forget();
  const bool called = record && bare::Call(*record, true, nullptr, 0, &answer);
  const int64_t length = called && answer.type == Value::kString &&
                                 answer.string && bare::Owns(answer.string)
                             ? bare::TextOf(answer.string).length
                             : 0;
  if (!gTally.Check(called && length <= localeinfo::kCurrencyCapacity)) {
    Line line = Tally::Failure();
    line << "CurrencySymbol: ";
    if (called) {
      bare::Show(line, answer);
    } else {
      line << "cannot be called";
    }
    line << ", longer than " << int64_t{localeinfo::kCurrencyCapacity};
    line.Print();
  }
}

}  // namespace

int ProgramMain() {
  if (const ClassRecord* c = bare::LoadAndEnterForClass(&gTally)) {
    for (const Numbered& method : kNumbered) Sweep(*c, method);
    CurrencyFits(*c);
  }
  return gTally.Finish("bare_sweep");
}
