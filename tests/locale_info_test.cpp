// The fifteen LocaleInfo methods over the fake platform: which items they ask
// for with what capacity, what they make of any answer, and their failures.
#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>

#include <optional>
#include <string>

#include "localeinfo/locale_items.h"
#include "tests/support/plugin_fixture.h"

namespace {

using platform::fake::LocaleAnswer;
using platform::fake::NameAnswer;
using platform::fake::Op;
using testing_support::Boolean;
using testing_support::CallsOf;
using testing_support::EnteredPlugin;
using testing_support::Integer;

// The text methods pass this pseudo-locale straight to the query, so a single platform call is
// recorded for them. IsMetric differs: it first resolves a real locale identifier.
constexpr platform::LCID kUserDefault = 0x400;

// Capacities are counted in characters of the Windows buffers, which take
// one byte each on Windows and four elsewhere.
constexpr int k = localeinfo::kBytesPerCharacter;
constexpr int kName = localeinfo::kNameCapacity;

// Every text the methods can ask for, so each query finds an answer that
// names its own item.
void AnswerEveryItem(platform::fake::Script& script) {
  // The loop ends at item 271, which covers each small sum the tests form. Wrapped sums such as
  // 0xFFFFFFFF stay unanswered on purpose, so their queries fail.
  for (platform::LCTYPE item = 0; item < 0x110; ++item) {
    script.items[item] = {"item" + std::to_string(item), {}};
  }
  // The thirteenth month's items, 4110 and 4111, lie far above the end of the loop and have to be
  // added by hand.
  script.items[0x100E] = {"item4110", {}};
  script.items[0x100F] = {"item4111", {}};
}

// One call and the query it must cause. The item is unsigned because the methods' sums wrap:
// DayName(-41) gives 40 - 41, which is 0xFFFFFFFF.
struct ItemCase {
  const char* method;
  // Ignored for a method declared without parameters, such as DateSeparator, whose row holds 0.
  HostInteger argument;
  uint32_t item;
  int capacity;
};

// The item is a base plus the argument, modulo 2^32: 40 for DayName, 47 for DayNameAbbrev, 55 for
// MonthName and 67 for MonthNameAbbrev. Two exceptions apply. Day 1 moves to the end of the week,
// so DayName(1) asks for 48 and not 41. A month above 12 asks for the thirteenth month's item,
// whatever its size. Arguments below the range are not rejected, so MonthName(0) lands on 55.
TEST(LocaleText, AsksForTheItemAndCapacityOfEachArgument) {
  const ItemCase cases[] = {
      {"DayName", 1, 48, 30 * k},  // Sunday: the seventh platform item
      {"DayName", 2, 42, 30 * k},  // Monday
      {"DayName", 7, 47, 30 * k},  // Saturday
      {"DayName", 8, 48, 30 * k},  // Sunday again, by the sum
      {"DayName", 0, 40, 30 * k},  // LOCALE_S1159
      {"DayName", -40, 0, 30 * k},
      {"DayName", -41, 0xFFFFFFFFu, 30 * k},
      {"DayName", INT32_MAX, 40u + 0x7FFFFFFFu, 30 * k},
      {"DayName", INT32_MIN, 40u + 0x80000000u, 30 * k},
      {"DayNameAbbrev", 1, 55, 10 * k},
      {"DayNameAbbrev", 2, 49, 10 * k},
      {"DayNameAbbrev", 7, 54, 10 * k},
      {"DayNameAbbrev", 0, 47, 10 * k},
      {"DayNameAbbrev", INT32_MAX, 47u + 0x7FFFFFFFu, 10 * k},
      {"DayNameAbbrev", INT32_MIN, 47u + 0x80000000u, 10 * k},
      {"MonthName", 1, 56, 30 * k},
      {"MonthName", 12, 67, 30 * k},
      {"MonthName", 13, 4110, 30 * k},
      {"MonthName", 14, 4110, 30 * k},
      {"MonthName", INT32_MAX, 4110, 30 * k},
      {"MonthName", 0, 55, 30 * k},  // Sunday's abbreviation
      {"MonthName", -55, 0, 30 * k},
      {"MonthName", INT32_MIN, 55u + 0x80000000u, 30 * k},
      {"MonthNameAbbrev", 1, 68, 10 * k},
      {"MonthNameAbbrev", 12, 79, 10 * k},
      {"MonthNameAbbrev", 13, 4111, 10 * k},
      {"MonthNameAbbrev", INT32_MAX, 4111, 10 * k},
      {"MonthNameAbbrev", 0, 67, 10 * k},
      {"MonthNameAbbrev", INT32_MIN, 67u + 0x80000000u, 10 * k},
      {"DateSeparator", 0, 29, 10 * k},
      {"DecimalPoint", 0, 14, 10 * k},
      {"ThousandsSeparator", 0, 15, 10 * k},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(std::string(c.method) + "(" + std::to_string(c.argument) +
                 ")");
    // A fresh plugin for each case, because the check below expects exactly one recorded call and
    // calls to a shared one would add up.
    EnteredPlugin plugin;
    AnswerEveryItem(*plugin.script);
    hostkit::Signature signature;
    hostkit::ParseDeclaration(plugin.Method(c.method).declaration, &signature);
    std::vector<hostkit::Value> arguments;
    // The plugin's own declaration decides whether an argument is passed, so one table serves
    // methods with and without a parameter.
    if (!signature.parameters.empty()) arguments.push_back(Integer(c.argument));
    const hostkit::Value result = plugin.Call(c.method, arguments);

    const auto calls = platform::fake::Calls();
    // An assertion rather than an expectation, since calls[0] must not be read when nothing was
    // recorded.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].op, Op::kGetLocaleInfo);
    EXPECT_EQ(calls[0].locale, kUserDefault);
    EXPECT_EQ(calls[0].item, c.item);
    EXPECT_EQ(calls[0].capacity, c.capacity);
    // Looked up with find, because operator[] would add an empty answer to the script. An item
    // without an answer makes the method return nil, which Text reads as an empty string.
    const auto answer = plugin.script->items.find(c.item);
    EXPECT_EQ(plugin.Text(result),
              answer == plugin.script->items.end() ? "" : answer->second.bytes);
  }
}

TEST(LocaleText, BuildsOneStringOfTheTextWithoutItsTerminator) {
  EnteredPlugin plugin;
  plugin.script->items[42] = {"Montag", {}};
  const hostkit::Value result = plugin.Call("DayName", {Integer(2)});
  // Comparing the whole list checks two things at once: that the builder ran once, and that the
  // length it was given left out the NUL, which would otherwise show as a seventh byte.
  ASSERT_EQ(plugin.host.builtStrings, std::vector<std::string>{"Montag"});
  // The handle the builder returned is the method's result, untouched.
  EXPECT_EQ(result.string, hostkit::RecordingHost::HandleOf(0));
}

// An empty text is a success, unlike a failed query: the caller gets a real handle to an empty
// string, not nil.
TEST(LocaleText, EmptyTextStillGoesToTheBuilder) {
  EnteredPlugin plugin;
  plugin.script->items[4110] = {"", {}};
  const hostkit::Value result = plugin.Call("MonthName", {Integer(13)});
  EXPECT_EQ(plugin.host.builtStrings, std::vector<std::string>{""});
  EXPECT_EQ(result.string, hostkit::RecordingHost::HandleOf(0));
}

TEST(LocaleText, FailedQueryGivesNilWithoutBuilding) {
  struct Case {
    const char* what;
    LocaleAnswer answer;
  };
  // In the first case the text and its NUL need one byte more than DecimalPoint's capacity: with k
  // at 4, 41 bytes for a buffer of 40.
  const Case cases[] = {
      {"text longer than the capacity", {std::string(10 * k, 'x'), {}}},
      {"a returned count of 0", {"abc", 0}},
      {"a negative returned count", {"abc", -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnteredPlugin plugin;
    plugin.script->items[14] = c.answer;
    EXPECT_EQ(plugin.Call("DecimalPoint").string, nullptr);
    EXPECT_EQ(plugin.host.builderCalls(), 0);
  }
  EnteredPlugin plugin;  // an item the platform does not know
  // The sum is 40 - 100 = -60, which wraps to item 0xFFFFFFC4.
  EXPECT_EQ(plugin.Call("DayName", {Integer(-100)}).string, nullptr);
  EXPECT_EQ(plugin.host.builderCalls(), 0);
}

// On Windows a text is measured in its zeroed buffer, up to its first NUL,
// whatever count the platform returned. The POSIX layer's count is exact
// (the text and its NUL), so natively the count is the length, and a count
// the buffer cannot hold fails.
#if defined(_WIN32)
constexpr bool kMeasured = true;
#else
constexpr bool kMeasured = false;
#endif
// Stands for a nil result, which must stay distinct from an expected empty string.
const std::optional<std::string> kNil;

TEST(LocaleText, NeverReadsPastTheBufferWhateverThePlatformWrote) {
  struct Case {
    const char* what;
    LocaleAnswer answer;
    std::optional<std::string> measured;  // on Windows
    std::optional<std::string> counted;   // natively
  };
  // The cases come in two kinds. Where the count exceeds the capacity, the measured text still
  // stops at the last byte, which stays NUL, while the counted one is refused. Where the count
  // fits, the counted length is the count less one: "Sunday" with a count of 3 gives 2 characters,
  // "Su", though measuring finds all six. Counting also keeps NULs inside the text, at which
  // measuring stops.
  const Case cases[] = {
      {"a full buffer, no terminator",
       {std::string(40 * k, 'x'), 30 * k},
       std::string(30 * k - 1, 'x'),
       std::string(30 * k - 1, 'x')},
      {"a count larger than the capacity", {"Sunday", 1000}, "Sunday", kNil},
      {"a count one more than the capacity",
       {std::string(30 * k, 'x'), 30 * k + 1},
       std::string(30 * k - 1, 'x'),
       kNil},
      {"a count shorter than the text", {"Sunday", 3}, "Sunday", "Su"},
      {"four raw bytes of a number",
       {std::string("\x03\0\0\0", 4), 4},
       "\x03",
       std::string("\x03\0\0", 3)},
      {"binary bytes after a NUL",
       {std::string("ab\0\xff\xfe", 5), 5},
       "ab",
       std::string("ab\0\xff", 4)},
      {"bytes outside ASCII", {"\xe9t\xe9", {}}, "\xe9t\xe9", "\xe9t\xe9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnteredPlugin plugin;
    plugin.script->items[48] = c.answer;
    const std::optional<std::string>& expected =
        kMeasured ? c.measured : c.counted;
    const hostkit::Value result = plugin.Call("DayName", {Integer(1)});
    // Nil is checked on the handle itself, because Text would show nil and an empty string alike.
    if (!expected) {
      EXPECT_EQ(result.string, nullptr);
      EXPECT_EQ(plugin.host.builderCalls(), 0);
    } else {
      EXPECT_EQ(plugin.Text(result), *expected);
    }
  }
}

TEST(LocaleText, NoStringBuilderGivesNilFromEveryStringMethod) {
  EnteredPlugin plugin({"REALBuildString"});
  AnswerEveryItem(*plugin.script);
  // These replace the filler texts with a plausible symbol and placement. With each query
  // answered, a nil result can come only from the absent builder.
  plugin.script->items[20] = {"$", {}};
  plugin.script->items[27] = {"0", {}};
  const ClassRecord& c = *plugin.host.Classes().at(0);
  // Walking the registered table instead of a list of names means that a String method added later
  // is tested here without a change.
  for (int i = 0; i < c.methodCount; ++i) {
    hostkit::Signature signature;
    ASSERT_TRUE(
        hostkit::ParseDeclaration(c.methods[i].declaration, &signature));
    if (signature.result != hostkit::Value::kString) continue;
    SCOPED_TRACE(signature.name);
    std::vector<hostkit::Value> arguments;
    for (auto type : signature.parameters) {
      // 1 is a valid day and month, so no argument is the reason for a nil result. A parameter of
      // any type but Boolean is passed as an Integer.
      arguments.push_back(type == hostkit::Value::kBoolean ? Boolean(true)
                                                           : Integer(1));
    }
    EXPECT_EQ(hostkit::CallEntry(c.methods[i], true, arguments).string,
              nullptr);
  }
  EXPECT_EQ(plugin.host.builderCalls(), 0);
}

// Codes 0 and 2 put the symbol before the amount, 1 and 3 after it; 2 and 3 also ask for a space.
// So 2 appends the space and 3 prepends it. Any other code, or an empty one, leaves the symbol
// bare.
TEST(CurrencySymbol, PutsTheSpaceOnTheSideFacingTheAmount) {
  struct Case {
    std::string symbol;
    std::string placement;
    std::string expected;
  };
  // The two longest cases join 10 * k - 1 characters and one space into exactly 10 * k, which
  // leaves no room for a NUL in a buffer of that capacity. The result therefore depends on the
  // length handed to the builder, not on a terminator.
  const Case cases[] = {
      {"$", "0", "$"},
      {"$", "1", "$"},
      {"$", "2", "$ "},
      {"$", "3", " $"},
      {"EUR", "3", " EUR"},
      {"\x80", "3", " \x80"},  // the euro sign in code page 1252
      {"$", "21", "$ "},       // only the first character counts
      {"$", "9", "$"},
      {"$", "", "$"},
      {"", "2", " "},
      // The longest results: the capacity.
      {std::string(10 * k - 1, '9'), "2", std::string(10 * k - 1, '9') + " "},
      {std::string(10 * k - 1, '9'), "3", " " + std::string(10 * k - 1, '9')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.symbol + "\" with code \"" + c.placement + "\"");
    EnteredPlugin plugin;
    plugin.script->items[20] = {c.symbol, {}};
    plugin.script->items[27] = {c.placement, {}};
    EXPECT_EQ(plugin.Text(plugin.Call("CurrencySymbol")), c.expected);
    const auto calls = platform::fake::Calls();
    // The checks go by position: the symbol is queried first, then the placement. Swapping the two
    // queries would fail here even though the text came out the same.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].item, 20u);
    EXPECT_EQ(calls[0].capacity, 10 * k);
    EXPECT_EQ(calls[0].locale, kUserDefault);
    EXPECT_EQ(calls[1].item, 27u);
    EXPECT_EQ(calls[1].capacity, 10 * k);
    EXPECT_EQ(calls[1].locale, kUserDefault);
    // The space is joined on before the string is built, so no intermediate host string is made.
    EXPECT_EQ(plugin.host.builderCalls(), 1);
  }
}

TEST(CurrencySymbol, ResultNeverExceedsTheCapacity) {
  struct Case {
    int returned;
    std::optional<std::string> measured;  // on Windows
    std::optional<std::string> counted;   // natively
  };
  const std::string longest = " " + std::string(10 * k - 1, 'S');
  // The symbol fills its buffer of 10 * k bytes without a NUL. A count of 30 * k exceeds that
  // buffer and fails where counts are used; a count of 10 * k leaves 10 * k - 1 characters, and
  // the space makes the result as long as it can get.
  const Case cases[] = {{30 * k, longest, kNil}, {10 * k, longest, longest}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.returned);
    EnteredPlugin plugin;
    plugin.script->items[20] = {std::string(30 * k, 'S'),
                                c.returned};  // no NUL
    plugin.script->items[27] = {"3", {}};
    const std::optional<std::string>& expected =
        kMeasured ? c.measured : c.counted;
    const hostkit::Value result = plugin.Call("CurrencySymbol");
    if (!expected) {
      EXPECT_EQ(result.string, nullptr);
    } else {
      EXPECT_EQ(plugin.Text(result), *expected);
    }
  }
}

TEST(CurrencySymbol, EitherFailedQueryGivesNil) {
  for (platform::LCTYPE failing : {20u, 27u}) {
    SCOPED_TRACE(failing);
    EnteredPlugin plugin;
    plugin.script->items[20] = {"$", {}};
    plugin.script->items[27] = {"2", {}};
    // Removing one answer at a time shows that each query matters by itself. A missing placement
    // gives nil even though the symbol was read, whereas an empty placement gives the bare symbol.
    plugin.script->items.erase(failing);
    EXPECT_EQ(plugin.Call("CurrencySymbol").string, nullptr);
    EXPECT_EQ(plugin.host.builderCalls(), 0);
  }
}

TEST(IsMetric, ReadsTheMeasurementOfTheUserLocale) {
  struct Case {
    LocaleAnswer measure;
    bool metric;
  };
  // The answer is true just for the text "0", which with its NUL fills the two bytes. An empty
  // text is a successful query that still means false, and a failed query also gives false, since
  // a Boolean has no nil.
  const Case cases[] = {
      {{"0", {}}, true},   {{"1", {}}, false}, {{"", {}}, false},
      {{"00", {}}, false},  // does not fit the 2-byte buffer: fails
      {{"0", 0}, false},    // the query failed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.measure.bytes);
    EnteredPlugin plugin;
    // Differs from kUserDefault, so the check below proves that the method passes on the
    // identifier it looked up and not the pseudo-locale.
    plugin.script->userLocale = 0x407;
    plugin.script->items[13] = c.measure;
    EXPECT_EQ(plugin.Call("IsMetric").boolean, c.metric ? 1 : 0);
    const auto queries = CallsOf(Op::kGetLocaleInfo);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].locale, 0x407u);
    EXPECT_EQ(queries[0].item, 13u);
    EXPECT_EQ(queries[0].capacity, 2);
    EXPECT_TRUE(CallsOf(Op::kGetSystemDefaultLCID).empty());
  }
}

// A user locale of 0 counts as none. The order of calls matters: the system locale is asked for
// after the user's came back as 0, and the measurement is then read for the system's.
TEST(IsMetric, FallsBackToTheSystemLocaleWhenTheUserHasNone) {
  EnteredPlugin plugin;
  plugin.script->userLocale = 0;
  plugin.script->systemLocale = 0x40C;
  plugin.script->items[13] = {"0", {}};
  EXPECT_EQ(plugin.Call("IsMetric").boolean, 1);
  const auto calls = platform::fake::Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].op, Op::kGetUserDefaultLCID);
  EXPECT_EQ(calls[1].op, Op::kGetSystemDefaultLCID);
  EXPECT_EQ(calls[2].locale, 0x40Cu);
}

struct NameCase {
  size_t length;
  bool whole;  // false: the name does not fit and the result is nil
};

// The terminator takes the last byte, so kName - 1 is the longest name that fits. The lengths sit
// on both sides of that limit, with the empty name at the lower end.
const NameCase kNameCases[] = {{0, true},         {1, true},
                               {kName - 2, true}, {kName - 1, true},
                               {kName, false},    {kName + 10, false}};

std::string NameOfLength(size_t length) {
  std::string name;
  // The letters run through the alphabet again and again, so a shifted or shortened name differs
  // from the expected one, as a run of one letter might not: 28 characters end in "zab".
  for (size_t i = 0; i < length; ++i) name += static_cast<char>('a' + i % 26);
  return name;
}

TEST(Names, ComputerNameFitsInTheBufferWithItsTerminator) {
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(c.length);
    EnteredPlugin plugin;
    plugin.script->computerName = {NameOfLength(c.length), {}};
    const hostkit::Value result = plugin.Call("ComputerName");
    EXPECT_EQ(plugin.Text(result), c.whole ? NameOfLength(c.length) : "");
    // Tells the empty name from a failure, since Text gives an empty string for both: the empty
    // name is built once, a failure never reaches the builder.
    EXPECT_EQ(plugin.host.builderCalls(), c.whole ? 1 : 0);
    const auto calls = platform::fake::Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].op, Op::kGetComputerName);
    EXPECT_EQ(calls[0].capacity, kName);
  }
}

TEST(Names, UserNameFitsInTheBufferWithItsTerminator) {
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(c.length);
    // The argument must change neither the query nor the result.
    for (bool shortName : {true, false}) {
      EnteredPlugin plugin;
      plugin.script->userName = {NameOfLength(c.length), {}};
      const hostkit::Value result =
          plugin.Call("UserName", {Boolean(shortName)});
      EXPECT_EQ(plugin.Text(result), c.whole ? NameOfLength(c.length) : "");
      EXPECT_EQ(plugin.host.builderCalls(), c.whole ? 1 : 0);
      const auto calls = platform::fake::Calls();
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].op, Op::kGetUserName);
      EXPECT_EQ(calls[0].capacity, kName);
    }
  }
}

TEST(Names, FailuresAndImpossibleSizesGiveNil) {
  struct Case {
    const char* what;
    NameAnswer answer;
  };
  // The huge size is -1 when taken as a signed 32-bit number, so a signed comparison with the
  // upper limit alone would let it through.
  const Case cases[] = {
      {"the call fails", {std::nullopt, std::nullopt}},
      {"a size beyond the buffer", {std::string("host"), kName + 1}},
      {"a huge size", {std::string("host"), 0xFFFFFFFFu}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnteredPlugin plugin;
    plugin.script->computerName = c.answer;
    plugin.script->userName = c.answer;
    EXPECT_EQ(plugin.Call("ComputerName").string, nullptr);
    EXPECT_EQ(plugin.Call("UserName", {Boolean(false)}).string, nullptr);
    EXPECT_EQ(plugin.host.builderCalls(), 0);
  }
  // A user-name count of 0 would leave -1 characters.
  EnteredPlugin plugin;
  plugin.script->userName = {std::string("x"), 0};
  EXPECT_EQ(plugin.Call("UserName", {Boolean(true)}).string, nullptr);
  // A computer name's size is its length, so one as long as the buffer
  // left no room for its terminator; one byte shorter is whole.
  plugin.script->computerName = {NameOfLength(kName), kName};
  EXPECT_EQ(plugin.Call("ComputerName").string, nullptr);
  plugin.script->computerName = {NameOfLength(kName - 1), kName - 1};
  EXPECT_EQ(plugin.Text(plugin.Call("ComputerName")), NameOfLength(kName - 1));
}

// The reported sizes 5 and 6 describe the same five characters. The NUL in the middle must
// survive, so the length has to come from the size and not from a search for a terminator.
TEST(Names, UseTheReportedLengthsOfBinaryNames) {
  EnteredPlugin plugin;
  // A computer name's size is its length; a user name's counts the NUL.
  plugin.script->computerName = {std::string("ab\0cd", 5), 5};
  plugin.script->userName = {std::string("ab\0cd", 5), 6};
  EXPECT_EQ(plugin.Text(plugin.Call("ComputerName")), std::string("ab\0cd", 5));
  EXPECT_EQ(plugin.Text(plugin.Call("UserName", {Boolean(true)})),
            std::string("ab\0cd", 5));
}

// Biases are minutes to add to local time to reach GMT, so they are positive in the west; delta is
// in seconds and positive in the east. State 1 is standard time, 2 daylight time and 0 a zone
// without either.
struct ZoneCase {
  const char* what;
  platform::DWORD state;
  platform::LONG bias, standardBias, daylightBias;
  HostInteger delta;
  bool daylight;
};

// The offset is -60 * (bias + seasonal bias), where the state picks the seasonal part. New York in
// summer: 300 - 60 = 240, times -60 is -14400, or -4 hours. State 0 adds neither seasonal bias, so
// -330 gives 19800 despite the two values of -60. A failed call or an unknown state gives 0. The
// flag follows state 2 alone, even with a daylight bias of 0.
TEST(TimeZone, OffsetIsMinusSixtyTimesTheBiasInForce) {
  // The extreme rows require arithmetic modulo 2^32, as signed overflow would be undefined.
  // INT32_MAX twice adds up to 0xFFFFFFFE, or -2, so the offset is 120; INT32_MIN twice adds up to
  // 0.
  const ZoneCase cases[] = {
      {"New York, winter", 1, 300, 0, -60, -5 * 3600, false},
      {"New York, summer", 2, 300, 0, -60, -4 * 3600, true},
      {"Lord Howe, summer: a 30-minute shift", 2, -630, 0, -30, 11 * 3600,
       true},
      {"Lord Howe, winter", 1, -630, 0, -30, 37800, false},
      {"a nonzero standard bias", 1, 0, -60, -120, 3600, false},
      {"daylight state with no daylight bias", 2, -60, 0, 0, 3600, false},
      {"no daylight time at all", 0, -330, -60, -60, 19800, false},
      {"Kathmandu", 0, -345, 0, 0, 20700, false},
      {"the call failed", 0xFFFFFFFFu, 300, 0, -60, 0, false},
      {"an unknown state", 3, 300, 0, -60, 0, false},
      {"extreme biases wrap", 2, INT32_MAX, 0, INT32_MAX,
       static_cast<HostInteger>(0u - 60u * 0xFFFFFFFEu), true},
      {"extreme biases wrap", 1, INT32_MIN, INT32_MIN, 0, 0, false},
  };
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(c.what);
    EnteredPlugin plugin;
    plugin.script->zoneState = c.state;
    plugin.script->bias = c.bias;
    plugin.script->standardBias = c.standardBias;
    plugin.script->daylightBias = c.daylightBias;
    EXPECT_EQ(plugin.Call("LocationGMTDelta").integer, c.delta);
    EXPECT_EQ(plugin.Call("LocationDlsFlag").boolean, c.daylight ? 1 : 0);
    // Two queries for two calls: neither method reuses what the other read. The total of 2 below
    // rules out any other platform call.
    EXPECT_EQ(CallsOf(Op::kGetTimeZoneInformation).size(), 2u);
    EXPECT_EQ(platform::fake::Calls().size(), 2u);
  }
}

TEST(Coordinates, AreZeroWithoutAskingThePlatform) {
  EnteredPlugin plugin;
  const hostkit::Value latitude = plugin.Call("LocationLatitude");
  const hostkit::Value longitude = plugin.Call("LocationLongitude");
  EXPECT_EQ(latitude.number, 0.0);
  // 0.0 == -0.0 holds, so the comparison above cannot detect a negative zero; the sign bit does.
  EXPECT_FALSE(signbit(latitude.number));
  EXPECT_EQ(longitude.number, 0.0);
  EXPECT_FALSE(signbit(longitude.number));
  EXPECT_TRUE(platform::fake::Calls().empty());
}

TEST(Methods, EachAnswerIsAskedAfreshAtEveryCall) {
  EnteredPlugin plugin;
  plugin.script->items[14] = {",", {}};
  EXPECT_EQ(plugin.Text(plugin.Call("DecimalPoint")), ",");
  // Changed between two calls on the same plugin, so a value kept from the first call would still
  // give the comma.
  plugin.script->items[14] = {".", {}};
  EXPECT_EQ(plugin.Text(plugin.Call("DecimalPoint")), ".");
  plugin.script->zoneState = 2;
  EXPECT_EQ(plugin.Call("LocationDlsFlag").boolean, 1);
  plugin.script->zoneState = 1;
  EXPECT_EQ(plugin.Call("LocationDlsFlag").boolean, 0);
}

}  // namespace
