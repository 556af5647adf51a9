// The host kit's call of a registered entry: each parameter shape it can
// pass reaches the entry as declared, a class method's object reference
// first; any other shape, or arguments that do not match the declaration,
// is refused without a call. The inspector, the check and every test that
// calls the plugin go through it.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "tools/hostkit/call.h"
#include "tools/hostkit/declaration.h"
#include "tools/hostkit/recording_host.h"
#include "tools/hostkit/text.h"
#include "tools/hostkit/watch.h"

namespace {

using hostkit::Value;

// What the last entry called was given.
struct Seen {
  int calls = 0;
  bool object = false;  // an object reference came first, and it was null
  HostInteger integers[2] = {};
  HostBoolean boolean = 0;
  HostDouble number = 0.0;
};
Seen gSeen;

HostInteger LOCALEINFO_CALL TwoIntegers(HostInteger a, HostInteger b) {
  ++gSeen.calls;
  gSeen.integers[0] = a;
  gSeen.integers[1] = b;
  return a - b;
}

// cppcheck-suppress constParameter ; an entry's shape is the host's
HostBoolean LOCALEINFO_CALL MethodBoolean(HostObject object, HostBoolean b) {
  ++gSeen.calls;
  gSeen.object = object == nullptr;
  gSeen.boolean = b;
  return b;
}

// cppcheck-suppress constParameter ; an entry's shape is the host's
HostDouble LOCALEINFO_CALL MethodDoubleInteger(HostObject object, HostDouble x,
                                               HostInteger n) {
  ++gSeen.calls;
  gSeen.object = object == nullptr;
  gSeen.number = x;
  gSeen.integers[0] = n;
  return x * n;
}

// cppcheck-suppress constParameter ; an entry's shape is the host's
HostInteger LOCALEINFO_CALL MethodInteger(HostObject object, HostInteger n) {
  ++gSeen.calls;
  gSeen.object = object == nullptr;
  gSeen.integers[0] = n;
  return n + 1;
}

HostColor LOCALEINFO_CALL Plain() {
  ++gSeen.calls;
  return 0x00FF0000u;
}

template <typename Entry>
MethodRecord Record(Entry entry, const char* declaration) {
  return {reinterpret_cast<HostFunction>(entry), nullptr, declaration};
}

TEST(CallEntry, EveryShapeReachesTheEntryAsDeclared) {
  gSeen = {};
  const MethodRecord twoIntegers =
      Record(&TwoIntegers, "Minus(a as Integer,b as Integer) as Integer");
  const Value difference = hostkit::CallEntry(
      twoIntegers, false, {hostkit::Integer(7), hostkit::Integer(3)});
  EXPECT_EQ(difference.type, Value::kInteger);
  EXPECT_EQ(difference.integer, 4);
  EXPECT_EQ(gSeen.integers[0], 7);
  EXPECT_EQ(gSeen.integers[1], 3);

  for (const bool b : {true, false}) {
    gSeen = {};
    const Value echoed = hostkit::CallEntry(
        Record(&MethodBoolean, "Echo(b as Boolean) as Boolean"), true,
        {hostkit::Boolean(b)});
    EXPECT_EQ(echoed.boolean, b ? 1 : 0);
    EXPECT_EQ(gSeen.boolean, b ? 1 : 0);
    EXPECT_TRUE(gSeen.object);
  }

  gSeen = {};
  const Value product = hostkit::CallEntry(
      Record(&MethodDoubleInteger, "Times(x as Double,n as Integer) as Double"),
      true, {hostkit::Double(1.5), hostkit::Integer(-4)});
  EXPECT_EQ(product.number, -6.0);
  EXPECT_EQ(gSeen.number, 1.5);
  EXPECT_EQ(gSeen.integers[0], -4);
  EXPECT_TRUE(gSeen.object);

  gSeen = {};
  const Value next = hostkit::CallEntry(
      Record(&MethodInteger, "Next(n as Integer) as Integer"), true,
      {hostkit::Integer(41)});
  EXPECT_EQ(next.integer, 42);
  EXPECT_EQ(gSeen.integers[0], 41);
  EXPECT_TRUE(gSeen.object);

  gSeen = {};
  const Value color =
      hostkit::CallEntry(Record(&Plain, "Red as Color"), false, {});
  EXPECT_EQ(color.color, 0x00FF0000u);
  EXPECT_EQ(gSeen.calls, 1);
}

// The step the watched inspection was at while an entry ran.
hostkit::Watch gWatch;
hostkit::Step gStepInCall = hostkit::Step::kStarting;
HostInteger LOCALEINFO_CALL NotesTheStep(HostInteger n) {
  gStepInCall = hostkit::Current();
  return n;
}

// The record says the plugin's call is running while it is, and that it
// has returned once it has, with the call kept: a fault of the host's own
// code after it is not told as the call's.
TEST(CallEntry, TheWatchSaysTheCallReturnedOnceItHas) {
  hostkit::WatchWith(nullptr);
  EXPECT_EQ(hostkit::Current(), hostkit::Step::kStarting);  // none kept
  hostkit::Start(&gWatch);
  hostkit::WatchWith(&gWatch);
  hostkit::Running(hostkit::Step::kCalling, "Same(5)");
  const auto value = hostkit::TryCallEntry(
      Record(&NotesTheStep, "Same(n as Integer) as Integer"), false,
      {hostkit::Integer(5)});
  const hostkit::Step after = hostkit::Current();
  hostkit::WatchWith(nullptr);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->integer, 5);
  EXPECT_EQ(gStepInCall, hostkit::Step::kCalling);
  EXPECT_EQ(after, hostkit::Step::kAnswered);
  EXPECT_STREQ(gWatch.call, "Same(5)");
  EXPECT_TRUE(hostkit::Sound(gWatch));
}

TEST(CallEntry, RefusesWhatItCannotPassWithoutACall) {
  struct Case {
    const char* declaration;
    std::vector<Value> arguments;
    bool passable;  // a parameter shape this host can pass
  };
  Value color{Value::kColor};
  Value string{Value::kString};
  const Case cases[] = {
      // Shapes this host cannot pass.
      {"Tint(c as Color) as Integer", {color}, false},
      {"Name(s as String) as Integer", {string}, false},
      {"Mixed(a as Integer,b as Boolean) as Integer",
       {hostkit::Integer(1), hostkit::Boolean(true)},
       false},
      {"Swapped(n as Integer,x as Double) as Integer",
       {hostkit::Integer(1), hostkit::Double(1.0)},
       false},
      {"Three(a as Integer,b as Integer,c as Integer) as Integer",
       {hostkit::Integer(1), hostkit::Integer(2), hostkit::Integer(3)},
       false},
      // A shape it can pass, with arguments that do not match it.
      {"Next(n as Integer) as Integer", {hostkit::Boolean(true)}, true},
      {"Next(n as Integer) as Integer", {}, true},
      {"Next(n as Integer) as Integer",
       {hostkit::Integer(1), hostkit::Integer(2)},
       true},
      // No declaration.
      {"Next(n as Integer)", {hostkit::Integer(1)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declaration);
    gSeen = {};
    const MethodRecord record = Record(&MethodInteger, c.declaration);
    EXPECT_FALSE(hostkit::TryCallEntry(record, true, c.arguments));
    EXPECT_FALSE(hostkit::TryCallEntry(record, false, c.arguments));
    EXPECT_EQ(gSeen.calls, 0);
    hostkit::Signature signature;
    if (hostkit::ParseDeclaration(c.declaration, &signature)) {
      EXPECT_EQ(hostkit::Callable(signature), c.passable);
    }
  }
  const MethodRecord noEntry = {nullptr, nullptr, "Red as Color"};
  EXPECT_FALSE(hostkit::TryCallEntry(noEntry, false, {}));
}

// What the parser takes for a declaration, and the parts it reads. A
// trailing comma is refused: it leaves a parameter with no name and no
// type, which no declaration the host registers has, as an empty one
// anywhere else in the list is refused, and so is a parameter with a type
// but no name, as a method with no name is.
TEST(ParseDeclaration, ReadsTheNameTheParametersAndTheResult) {
  struct Case {
    const char* declaration;
    const char* name;
    std::vector<Value::Type> parameters;
    Value::Type result;
  };
  const Value::Type integer = Value::kInteger, string = Value::kString;
  const Case cases[] = {
      {"DayName(dayNumber as Integer) as String", "DayName", {integer}, string},
      {"IsMetric as Boolean", "IsMetric", {}, Value::kBoolean},
      {"F(a as Integer,b as String) as Double",
       "F",
       {integer, string},
       Value::kDouble},
      {"F(a as Integer, b as String) as Integer",
       "F",
       {integer, string},
       integer},
      {"F() as String", "F", {}, string},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declaration);
    hostkit::Signature signature;
    signature.parameters = {Value::kColor};  // cleared by every reading
    ASSERT_TRUE(hostkit::ParseDeclaration(c.declaration, &signature));
    EXPECT_EQ(signature.name, c.name);
    EXPECT_EQ(signature.parameters, c.parameters);
    EXPECT_EQ(signature.result, c.result);
  }
  const char* const refused[] = {
      "F(x as Integer,) as String",
      "F(,x as Integer) as String",
      "F(x as Integer,,y as Integer) as String",
      "F( as Integer) as String",  // parameters with no name
      "F(x as Integer, as String) as String",
      "F(x as Integer,  as String) as String",
      "F(x as Integer,   as String) as String",
      "F(x as Integer] as Integer",
      "F(x is Integer) as String",
      "F(x as Integer as Integer",
      "F(x) as Integer",
      "F(x as Widget) as Integer",
      "F(x as Integers) as Integer",
      "F(x as Intege) as Integer",
      "F as Integers",
      "F as Intege",
      "F as ",
      " as Integer",  // no name
      "() as Integer",
      "(x as Integer) as Integer",
      "as Integer",
      "F",
      "",
      nullptr,
  };
  for (const char* declaration : refused) {
    hostkit::Signature signature;
    EXPECT_FALSE(hostkit::ParseDeclaration(declaration, &signature))
        << (declaration ? declaration : "(null)");
  }
}

// A class's method by its declared name: the first whose declaration reads
// as one and names it whole.
TEST(FindMethod, FindsTheMethodDeclaredUnderTheName) {
  const MethodRecord methods[] = {
      {nullptr, nullptr, nullptr},
      {nullptr, nullptr, "Broken(x as Widget) as Integer"},
      {nullptr, nullptr, "DayNameAbbrev(n as Integer) as String"},
      {nullptr, nullptr, "DayName(n as Integer) as String"},
      {nullptr, nullptr, "DayName as String"},
      {nullptr, nullptr, "Last as Integer"},
  };
  ClassRecord record = {};
  record.methods = methods;
  record.methodCount = 6;
  EXPECT_EQ(hostkit::FindMethod(record, "DayName"), &methods[3]);
  EXPECT_EQ(hostkit::FindMethod(record, "Last"), &methods[5]);
  EXPECT_EQ(hostkit::FindMethod(record, "DayNameAbbrev"), &methods[2]);
  EXPECT_EQ(hostkit::FindMethod(record, "Day"), nullptr);
  EXPECT_EQ(hostkit::FindMethod(record, "Broken"), nullptr);
  record.methodCount = 3;  // only the count's methods are read
  EXPECT_EQ(hostkit::FindMethod(record, "DayName"), nullptr);
}

// Every byte as the inspector quotes it: printable ASCII as it is but for
// the quote and the backslash, every other byte in hexadecimal.
TEST(ShownText, QuotesEveryByte) {
  for (int byte = 0; byte < 256; ++byte) {
    char expected[8];
    if (byte == '"' || byte == '\\') {
      snprintf(expected, sizeof expected, "\\%c", byte);
    } else if (byte >= 0x20 && byte < 0x7F) {
      snprintf(expected, sizeof expected, "%c", byte);
    } else {
      snprintf(expected, sizeof expected, "\\x%02X", byte);
    }
    EXPECT_EQ(hostkit::Quoted(std::string(1, static_cast<char>(byte))),
              std::string("\"") + expected + "\"")
        << byte;
  }
  EXPECT_EQ(hostkit::Quoted(""), "\"\"");
}

// A name or declaration: as it is where every byte is printable ASCII (a
// quote and a backslash too: a declaration has neither), else quoted as
// any text is; and so is a call's name.
TEST(ShownText, ShowsANameAsItIsOnlyWhereItIsPrintable) {
  struct Case {
    std::string name;
    const char* shown;
  };
  const Case cases[] = {
      {"DayName(n as Integer) as String", "DayName(n as Integer) as String"},
      {" ~", " ~"},
      {"", ""},
      {"Stray\xFF\xF2 as Integer", "\"Stray\\xFF\\xF2 as Integer\""},
      {"A\x7F", "\"A\\x7F\""},
      {"A\x1F", "\"A\\x1F\""},
      {"A\x80", "\"A\\x80\""},
      {"Tab\tName", "\"Tab\\x09Name\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(hostkit::ShownName(c.name), c.shown);
  }
  EXPECT_EQ(hostkit::ShownCall("Odd\xFF", {}), "\"Odd\\xFF\"");
  EXPECT_EQ(hostkit::ShownCall("Odd\xFF", {hostkit::Integer(2)}),
            "\"Odd\\xFF\"(2)");
}

// A text with its byte count, and converted from the locale's codeset where
// any byte was escaped; a text that is not one in that codeset is shown
// escaped there too. Scalars and calls as a program writes them.
TEST(ShownText, ShowsTextsScalarsAndCalls) {
#if !defined(_WIN32)  // there the codeset is the ANSI code page's
  struct Case {
    const char* locale;
    std::string bytes;
    const char* shown;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "Montag", "\"Montag\" (6 bytes)"},
      {"de_DE.UTF-8", "", "\"\" (0 bytes)"},
      {"de_DE.UTF-8", "M\xC3\xA4rz",
       "\"M\\xC3\\xA4rz\" (5 bytes) = \"M\xC3\xA4rz\""},
      {"de_DE.ISO-8859-1", "M\xE4rz",
       "\"M\\xE4rz\" (4 bytes) = \"M\xC3\xA4rz\""},
      // Every byte widens: the conversion's room is more than the text's.
      {"de_DE.ISO-8859-1", "\xE4\xE4\xE4\xE4",
       "\"\\xE4\\xE4\\xE4\\xE4\" (4 bytes) = "
       "\"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\""},
      {"de_DE@euro", "\xA4\xA4\xA4",  // ISO-8859-15: a byte widens to three
       "\"\\xA4\\xA4\\xA4\" (3 bytes) = "
       "\"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\""},
      {"de_DE.UTF-8", "a\xFF", "\"a\\xFF\" (2 bytes) = \"\"a\\xFF\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.bytes);
    const char* old = getenv("LC_ALL");
    const std::string saved = old ? old : "";
    setenv("LC_ALL", c.locale, 1);
    EXPECT_EQ(hostkit::ShownBytes(c.bytes), c.shown);
    if (old) {
      setenv("LC_ALL", saved.c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }
#endif
  EXPECT_EQ(hostkit::ShownNumber(0.1), "0.10000000000000001");
  EXPECT_EQ(hostkit::ShownNumber(-2), "-2");
  Value color{Value::kColor};
  color.color = 0xFF00;
  EXPECT_EQ(hostkit::ShownScalar(color), "&c0000FF00");
  EXPECT_EQ(hostkit::ShownScalar(hostkit::Boolean(false)), "False");
  EXPECT_EQ(hostkit::ShownScalar(hostkit::Integer(-7)), "-7");
  EXPECT_EQ(hostkit::ShownCall("GetDateTime", {}), "GetDateTime");
  EXPECT_EQ(
      hostkit::ShownCall("F", {hostkit::Integer(1), hostkit::Boolean(true),
                               hostkit::Double(1.5)}),
      "F(1, True, 1.5)");
}

// The string builder the plugin calls, as the host kit resolves it.
using BuildString = HostString(LOCALEINFO_CALL*)(const char*, HostInteger);
BuildString Builder() {
  return reinterpret_cast<BuildString>(
      hostkit::RecordingHost::Resolve("REALBuildString"));
}

// The handles a host owns are nil and those its builder returned: no
// other word, however near one of them, nor the next one it would return.
TEST(RecordingHost, OwnsTheStringsItBuiltAndNoOthers) {
  hostkit::RecordingHost host;
  HostString first = Builder()("ab", 2), second = Builder()("", 0);
  EXPECT_EQ(host.Text(first), "ab");
  EXPECT_EQ(host.Text(second), "");
  for (HostString owned : {HostString(), first, second}) {
    EXPECT_TRUE(host.Owns(owned));
  }
  const uintptr_t next = reinterpret_cast<uintptr_t>(second) +
                         (reinterpret_cast<uintptr_t>(second) -
                          reinterpret_cast<uintptr_t>(first));
  for (const uintptr_t word :
       {uintptr_t{1}, reinterpret_cast<uintptr_t>(first) - 1,
        reinterpret_cast<uintptr_t>(first) + 1, next - 1, next, next + 16}) {
    // Made-up handles, never dereferenced.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    EXPECT_FALSE(host.Owns(reinterpret_cast<HostString>(word))) << word;
  }
  Value nil{Value::kString};
  EXPECT_EQ(hostkit::Shown(host, nil), "nil");
  Value stranger{Value::kString};
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  stranger.string = reinterpret_cast<HostString>(next);
  EXPECT_EQ(hostkit::Shown(host, stranger), "(a string this host never built)");
}

#if !defined(_WIN32)
// A host that keeps each thread's latest string keeps up to 4096 bytes of
// it, and stops at a longer one rather than write past its storage.
TEST(RecordingHostDeathTest, KeepsStringsUpToItsStorage) {
  hostkit::RecordingHost host(
      {}, hostkit::RecordingHost::Strings::kLatestPerThread);
  const std::string longest(4096, 'x');
  EXPECT_EQ(host.Text(Builder()(longest.data(), 4096)), longest);
  const std::string longer(4097, 'x');
  EXPECT_DEATH(Builder()(longer.data(), 4097),
               "a string of 4097 bytes is more than this host keeps");
}
#endif

// The inspector names a result's type by the same table the parser reads.
TEST(TypeName, NamesEachTypeAsDeclarationsSpellIt) {
  for (const Value::Type type :
       {Value::kString, Value::kInteger, Value::kBoolean, Value::kDouble,
        Value::kColor}) {
    const std::string declaration = std::string("F(a as ") +
                                    hostkit::TypeName(type) + ") as " +
                                    hostkit::TypeName(type);
    SCOPED_TRACE(declaration);
    hostkit::Signature signature;
    ASSERT_TRUE(hostkit::ParseDeclaration(declaration.c_str(), &signature));
    EXPECT_EQ(signature.result, type);
    EXPECT_EQ(signature.parameters, std::vector<Value::Type>{type});
  }
}

}  // namespace
