// The entry call: what the plugin asks the host for, in what order, and the
// records it hands over.
#include <gtest/gtest.h>

#include "tests/support/declarations.h"
#include "tests/support/plugin_fixture.h"
#include "tests/support/record_words.h"

namespace {

using hostkit::Event;
using testing_support::EnteredPlugin;

// Compared as a whole list, so a repeated, missing or reordered lookup fails. With every entry
// present, each name appears once although seven methods are registered.
const std::vector<std::string> kAllNames = {
    "RegisterPluginVersion", "REALBuildString", "PluginRegisterMethod",
    "PluginRegisterClass"};

TEST(Entry, AsksForEachHostEntryOnceInOrder) {
  EnteredPlugin plugin;
  EXPECT_EQ(plugin.host.Lookups(), kAllNames);
}

TEST(Entry, AnnouncesVersionFiveBeforeAnyRegistration) {
  EnteredPlugin plugin;
  const auto& events = plugin.host.events;
  // The two events are indexed below, so a shorter recording must end the test here rather than be
  // read past its end.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0].kind, Event::kLookup);
  EXPECT_EQ(events[0].name, "RegisterPluginVersion");
  EXPECT_EQ(events[1].kind, Event::kVersion);
  EXPECT_EQ(events[1].version, 5);
  // The positions above leave no room for a registration before the version call; this count adds
  // that no second call follows later.
  int versions = 0;
  for (const Event& event : events) versions += event.kind == Event::kVersion;
  EXPECT_EQ(versions, 1);
  EXPECT_EQ(plugin.host.Classes().size(), 1u);
  EXPECT_EQ(plugin.host.Globals().size(), 7u);
}

TEST(Entry, RegistersTheGlobalFunctionsBeforeTheClass) {
  EnteredPlugin plugin;
  // Lookups and the version call are dropped, so that only the order of the registrations is
  // compared.
  std::vector<Event::Kind> registrations;
  for (const Event& event : plugin.host.events) {
    if (event.kind == Event::kRegisterMethod ||
        event.kind == Event::kRegisterClass) {
      registrations.push_back(event.kind);
    }
  }
  // The parentheses give seven copies of kRegisterMethod, not a two-element list; with the class
  // appended, eight registrations are expected.
  std::vector<Event::Kind> expected(7, Event::kRegisterMethod);
  expected.push_back(Event::kRegisterClass);
  EXPECT_EQ(registrations, expected);
  // The cached "PluginRegisterMethod" is looked up before the first
  // registration and reused for the other six.
  EXPECT_EQ(plugin.host.events[3].kind, Event::kLookup);
  // Index 3 follows from the three events before it: the lookup of RegisterPluginVersion, the
  // version call itself and the lookup of REALBuildString.
  EXPECT_EQ(plugin.host.events[3].name, "PluginRegisterMethod");
  EXPECT_EQ(plugin.host.events[4].kind, Event::kRegisterMethod);
}

TEST(Entry, HostsLackingEntriesGetEverythingElse) {
  // The names the host lacks, then what must still work without them. A flag is false just where
  // its own entry is left out, so one missing entry may not disable another.
  struct Case {
    std::set<std::string> leftOut;
    bool version, strings, globals, klass;
  };
  const Case cases[] = {
      {{"RegisterPluginVersion"}, false, true, true, true},
      {{"REALBuildString"}, true, false, true, true},
      {{"PluginRegisterMethod"}, true, true, false, true},
      {{"PluginRegisterClass"}, true, true, true, false},
      {{"RegisterPluginVersion", "REALBuildString", "PluginRegisterMethod",
        "PluginRegisterClass"},
       false,
       false,
       false,
       false},
  };
  for (const Case& c : cases) {
    // The set is sorted and never empty here, so its first name can be read. The last case is
    // traced as "PluginRegisterClass and 3 more left out".
    SCOPED_TRACE(*c.leftOut.begin() + " and " +
                 std::to_string(c.leftOut.size() - 1) + " more left out");
    EnteredPlugin plugin(c.leftOut);
    // Every name is still asked for in order; a registration entry the host
    // lacks is asked for again at each registration that needs it.
    std::vector<std::string> names = {"RegisterPluginVersion",
                                      "REALBuildString"};
    // A failed lookup is not remembered: without PluginRegisterMethod the seven registrations ask
    // seven times, which makes ten names in all instead of four.
    const int methodLookups = c.leftOut.count("PluginRegisterMethod") ? 7 : 1;
    for (int i = 0; i < methodLookups; ++i) {
      names.push_back("PluginRegisterMethod");
    }
    // Once in either case, since only one class is registered.
    names.push_back("PluginRegisterClass");
    EXPECT_EQ(plugin.host.Lookups(), names);
    bool announced = false;
    for (const Event& event : plugin.host.events) {
      announced |= event.kind == Event::kVersion;
    }
    EXPECT_EQ(announced, c.version);
    EXPECT_EQ(plugin.host.Globals().size(), c.globals ? 7u : 0u);
    EXPECT_EQ(plugin.host.Classes().size(), c.klass ? 1u : 0u);
    // Methods are reached through the class record, so the string builder can be tried only where
    // the class was registered.
    if (c.klass) {
      // The platform gets an answer to give, so that a null string points to the missing builder
      // and not to a missing item.
      plugin.script->items[0x1D] = {"/", {}};
      const hostkit::Value result = plugin.Call("DateSeparator");
      EXPECT_EQ(result.string != nullptr, c.strings);
      // One call builds one string; without the builder the method must return null and not try to
      // call it.
      EXPECT_EQ(plugin.host.builderCalls(), c.strings ? 1 : 0);
    }
  }
}

TEST(Entry, NullResolverRegistersNothing) {
  testing_support::FreshSlots slots;
  REALPluginMain(nullptr);  // must not crash; nothing can be reached
  // There is no result to compare: the test passes by returning from the entry call.
  SUCCEED();
}

TEST(ClassRecord, HoldsTheEighteenWords) {
  EnteredPlugin plugin;
  ASSERT_EQ(plugin.host.Classes().size(), 1u);
  const ClassRecord* const record = plugin.host.Classes()[0];
  const ClassRecord& c = *record;
  EXPECT_EQ(c.version, 5);
  EXPECT_STREQ(c.name, "LocaleInfo");
  EXPECT_EQ(c.superName, nullptr);
  EXPECT_EQ(c.dataSize, 4);
  EXPECT_EQ(c.reserved, 0);
  EXPECT_EQ(c.constructor, nullptr);
  EXPECT_EQ(c.destructor, nullptr);
  // The class offers methods only. Its other tables must be null, and those that have a count must
  // have it at zero.
  EXPECT_EQ(c.properties, nullptr);
  EXPECT_EQ(c.propertyCount, 0);
  EXPECT_NE(c.methods, nullptr);
  EXPECT_EQ(c.methodCount, 15);
  EXPECT_EQ(c.events, nullptr);
  EXPECT_EQ(c.eventCount, 0);
  EXPECT_EQ(c.eventInstances, nullptr);
  EXPECT_EQ(c.eventInstanceCount, 0);
  EXPECT_EQ(c.interfaces, nullptr);
  EXPECT_EQ(c.bindDescriptions, nullptr);
  EXPECT_EQ(c.bindDescriptionCount, 0);
#if UINTPTR_MAX == 0xFFFFFFFFu
  // Compiled only where pointers are 32 bits wide; the field checks above run on every target.
  testing_support::ExpectClassWords(c);  // as a 32-bit host reads it
#endif
}

TEST(ClassRecord, DeclaresTheFifteenMethodsExactly) {
  const auto& kDeclarations = testing_support::kMethodDeclarations;
  EnteredPlugin plugin;
  ASSERT_EQ(plugin.host.Classes().size(), 1u);
  const ClassRecord* const record = plugin.host.Classes()[0];
  const ClassRecord& c = *record;
  ASSERT_EQ(c.methodCount, 15);
  // A set drops duplicates, so two methods sharing one entry function would leave 14 members and
  // fail the size check after the loop.
  std::set<HostFunction> entries;
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(kDeclarations[i]);
    EXPECT_STREQ(c.methods[i].declaration, kDeclarations[i]);
    EXPECT_EQ(c.methods[i].setter, nullptr);
    EXPECT_NE(c.methods[i].entry, nullptr);
    entries.insert(c.methods[i].entry);
  }
  EXPECT_EQ(entries.size(), 15u);
}

}  // namespace
