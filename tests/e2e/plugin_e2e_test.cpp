// The built plugin, loaded from its file by a host of ours, against the same
// platform calls made directly in this process. Run under several locales
// and time zones; the environment says which ones the run expects, so a
// run that silently fell back to a default locale fails.
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "tests/support/declarations.h"
#include "tests/support/direct_platform.h"
#include "tests/support/record_words.h"
#include "tools/hostkit/plugin_file.h"
#include "tools/hostkit/recording_host.h"

namespace {

using hostkit::Value;

class LoadedPlugin : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    const std::string path =
        hostkit::ExecutableDirectory() + hostkit::kPluginFileName;
    ASSERT_TRUE(file_.Open(path, &error)) << error;
    file_.entry()(&hostkit::RecordingHost::Resolve);
    ASSERT_EQ(host_.Classes().size(), 1u);
    klass_ = host_.Classes()[0];
  }

  Value Call(const char* name, std::vector<Value> arguments = {}) {
    if (const MethodRecord* method = hostkit::FindMethod(*klass_, name)) {
      return hostkit::CallEntry(*method, true, arguments);
    }
    ADD_FAILURE() << "no method " << name;
    return Value{Value::kInteger};
  }

  // A string result as the direct call's text would be: nullopt for nil.
  std::optional<std::string> Text(const Value& value) const {
    if (!value.string) return std::nullopt;
    return host_.Text(value.string);
  }

  static Value Integer(HostInteger n) {
    Value value{Value::kInteger};
    value.integer = n;
    return value;
  }

  hostkit::RecordingHost host_;
  hostkit::PluginFile file_;
  const ClassRecord* klass_ = nullptr;
};

TEST_F(LoadedPlugin, RegistersTheGlobalFunctionsThenTheClass) {
  const std::vector<std::string> names = {
      "RegisterPluginVersion", "REALBuildString", "PluginRegisterMethod",
      "PluginRegisterClass"};
  EXPECT_EQ(host_.names, names);
  ASSERT_GE(host_.events.size(), 2u);
  EXPECT_EQ(host_.events[1].kind, hostkit::Event::kVersion);
  EXPECT_EQ(host_.events[1].version, 5);
  EXPECT_EQ(host_.events.back().kind, hostkit::Event::kRegisterClass);
  const auto& kDeclarations = testing_support::kGlobalDeclarations;
  const auto globals = host_.Globals();
  ASSERT_EQ(globals.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(kDeclarations[i]);
    EXPECT_STREQ(globals[i]->declaration, kDeclarations[i]);
    hostkit::Signature signature;
    ASSERT_TRUE(hostkit::ParseDeclaration(globals[i]->declaration, &signature));
    std::vector<Value> arguments;
    for (Value::Type type : signature.parameters) {
      Value argument{type};
      argument.integer = -123456;
      argument.number = 1e18;
      arguments.push_back(argument);
    }
    const Value value = hostkit::CallEntry(*globals[i], false, arguments);
    EXPECT_EQ(value.string, nullptr);
    EXPECT_EQ(value.integer, 0);
    EXPECT_EQ(value.color, 0u);
  }
  EXPECT_EQ(host_.builderCalls(), 0);
}

#if UINTPTR_MAX == 0xFFFFFFFFu
// On a 32-bit platform (x86 Windows, ARM hard-float Linux) the built
// library's records are the words a 32-bit host reads.
TEST_F(LoadedPlugin, RecordsAreThirtyTwoBitWords) {
  testing_support::ExpectClassWords(*klass_);
  for (const MethodRecord* global : host_.Globals()) {
    testing_support::ExpectMethodWords(*global);
  }
}
#endif

TEST_F(LoadedPlugin, RunsInTheLocaleAndZoneThisRunAskedFor) {
  if (const char* lcid = getenv("LOCALEINFO_EXPECT_LCID")) {
    EXPECT_EQ(direct::GetUserDefaultLCID(), strtoul(lcid, nullptr, 0));
  }
  if (const char* monday = getenv("LOCALEINFO_EXPECT_MONDAY")) {
    EXPECT_EQ(direct::Text(direct::kUserDefault, 42, 30), std::string(monday));
  }
  if (const char* bias = getenv("LOCALEINFO_EXPECT_BIAS")) {
    direct::Zone zone = {};
    ASSERT_NE(direct::GetZone(&zone), 0xFFFFFFFFu);
    EXPECT_EQ(zone.Bias, atol(bias));
  }
}

TEST_F(LoadedPlugin, LocaleTextsMatchTheDirectQueries) {
  struct Case {
    const char* method;
    HostInteger argument;
    uint32_t item;
    int capacity;
  };
  const Case cases[] = {
      {"DayName", 1, 48, 30},
      {"DayName", 2, 42, 30},
      {"DayName", 3, 43, 30},
      {"DayName", 4, 44, 30},
      {"DayName", 5, 45, 30},
      {"DayName", 6, 46, 30},
      {"DayName", 7, 47, 30},
      {"DayName", 8, 48, 30},
      {"DayName", 0, 40, 30},
      {"DayName", INT32_MIN, 0x80000028u, 30},
      {"DayNameAbbrev", 1, 55, 10},
      {"DayNameAbbrev", 2, 49, 10},
      {"DayNameAbbrev", 7, 54, 10},
      {"DayNameAbbrev", -1, 46, 10},
      {"MonthName", 1, 56, 30},
      {"MonthName", 2, 57, 30},
      {"MonthName", 3, 58, 30},
      {"MonthName", 4, 59, 30},
      {"MonthName", 5, 60, 30},
      {"MonthName", 6, 61, 30},
      {"MonthName", 7, 62, 30},
      {"MonthName", 8, 63, 30},
      {"MonthName", 9, 64, 30},
      {"MonthName", 10, 65, 30},
      {"MonthName", 11, 66, 30},
      {"MonthName", 12, 67, 30},
      {"MonthName", 13, 4110, 30},
      {"MonthName", INT32_MAX, 4110, 30},
      {"MonthName", 0, 55, 30},
      {"MonthNameAbbrev", 1, 68, 10},
      {"MonthNameAbbrev", 2, 69, 10},
      {"MonthNameAbbrev", 3, 70, 10},
      {"MonthNameAbbrev", 4, 71, 10},
      {"MonthNameAbbrev", 5, 72, 10},
      {"MonthNameAbbrev", 6, 73, 10},
      {"MonthNameAbbrev", 7, 74, 10},
      {"MonthNameAbbrev", 8, 75, 10},
      {"MonthNameAbbrev", 9, 76, 10},
      {"MonthNameAbbrev", 10, 77, 10},
      {"MonthNameAbbrev", 11, 78, 10},
      {"MonthNameAbbrev", 12, 79, 10},
      {"MonthNameAbbrev", 13, 4111, 10},
      {"DateSeparator", 0, 29, 10},
      {"DecimalPoint", 0, 14, 10},
      {"ThousandsSeparator", 0, 15, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + "(" + std::to_string(c.argument) +
                 ")");
    std::vector<Value> arguments;
    const std::string name = c.method;
    if (name.find("Name") != std::string::npos) {
      arguments.push_back(Integer(c.argument));
    }
    EXPECT_EQ(Text(Call(c.method, arguments)),
              direct::Text(direct::kUserDefault, c.item, c.capacity));
  }
  // The twelve months are all there in every locale tested.
  for (HostInteger month = 1; month <= 12; ++month) {
    EXPECT_FALSE(
        Text(Call("MonthName", {Integer(month)})).value_or("").empty());
  }
}

TEST_F(LoadedPlugin, CurrencySymbolIsSpacedAsThePlacementCodeSays) {
  const auto symbol = direct::Text(direct::kUserDefault, 20, 10);
  const auto code = direct::Text(direct::kUserDefault, 27, 10);
  ASSERT_TRUE(symbol && code);
  std::string expected = *symbol;
  if ((*code)[0] == '2') expected += ' ';
  if ((*code)[0] == '3') expected = ' ' + expected;
  EXPECT_EQ(Text(Call("CurrencySymbol")), expected);
}

TEST_F(LoadedPlugin, IsMetricMatchesTheMeasurementSystem) {
  uint32_t locale = direct::GetUserDefaultLCID();
  if (!locale) locale = direct::GetSystemDefaultLCID();
  const auto measure = direct::Text(locale, 13, 2);
  ASSERT_TRUE(measure);
  EXPECT_EQ(Call("IsMetric").boolean, (*measure)[0] == '0' ? 1 : 0);
}

TEST_F(LoadedPlugin, ZoneAnswersMatchTheZoneInformation) {
  direct::Zone zone = {};
  const uint32_t state = direct::GetZone(&zone);
  long bias = zone.Bias;
  if (state == 2) bias += zone.DaylightBias;
  if (state == 1) bias += zone.StandardBias;
  EXPECT_EQ(Call("LocationGMTDelta").integer,
            state == 0xFFFFFFFFu ? 0 : -60 * bias);
  EXPECT_EQ(Call("LocationDlsFlag").boolean,
            state == 2 && zone.DaylightBias != 0 ? 1 : 0);
  EXPECT_EQ(Call("LocationLatitude").number, 0.0);
  EXPECT_EQ(Call("LocationLongitude").number, 0.0);
}

TEST_F(LoadedPlugin, NamesMatchTheIdentityCalls) {
  char computer[50] = {};
  direct::Size size = sizeof computer;
  ASSERT_TRUE(direct::ComputerName(computer, &size));
  EXPECT_EQ(Text(Call("ComputerName")), std::string(computer, size));

  char user[50] = {};
  size = sizeof user;
  ASSERT_TRUE(direct::UserName(user, &size));
  for (HostBoolean shortName : {HostBoolean{1}, HostBoolean{0}}) {
    Value argument{Value::kBoolean};
    argument.boolean = shortName;
    EXPECT_EQ(Text(Call("UserName", {argument})), std::string(user, size - 1));
  }
}

}  // namespace
