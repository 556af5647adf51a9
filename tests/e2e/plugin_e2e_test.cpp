// The built plugin, loaded from its file by a host of ours, against the same
// platform calls made directly in this process (the inspector's check). Run
// under several locales and time zones; the environment says which ones the run
// expects, so a run that silently fell back to a default locale fails.
#include <gtest/gtest.h>
#include <stdint.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "tests/support/declarations.h"
#include "tests/support/record_words.h"
#include "tools/hostkit/call.h"
#include "tools/hostkit/check.h"
#include "tools/hostkit/direct_platform.h"
#include "tools/hostkit/plugin_file.h"
#include "tools/hostkit/recording_host.h"

namespace {

using hostkit::Value;

class LoadedPlugin : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // The plugin beside this test, or LOCALEINFO_PLUGIN's: a run started
    // through another C library's loader sees that loader as its program.
    const char* chosen = getenv("LOCALEINFO_PLUGIN");
    const std::string path =
        chosen ? std::string(chosen)
               : hostkit::ExecutableDirectory() + hostkit::kPluginFileName;
    ASSERT_TRUE(file_.Open(path, &error)) << error;
    file_.entry()(&hostkit::RecordingHost::Resolve);
    ASSERT_EQ(host_.Classes().size(), 1u);
    klass_ = host_.Classes()[0];
  }

  Value Call(const char* name, const std::vector<Value>& arguments = {}) {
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

  hostkit::RecordingHost host_;
  hostkit::PluginFile file_;
  const ClassRecord* klass_ = nullptr;
};

TEST_F(LoadedPlugin, RegistersTheGlobalFunctionsThenTheClass) {
  const std::vector<std::string> names = {
      "RegisterPluginVersion", "REALBuildString", "PluginRegisterMethod",
      "PluginRegisterClass"};
  EXPECT_EQ(host_.Lookups(), names);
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
    const Value value = hostkit::CallEntry(*globals[i], false,
                                           hostkit::GlobalArguments(signature));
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

// The inspector's check: every method's answer against the platform's own.
TEST_F(LoadedPlugin, AnswersAsThePlatformDoes) {
  for (const std::string& mismatch : hostkit::CheckAnswers(host_)) {
    ADD_FAILURE() << mismatch;
  }
  EXPECT_GT(host_.builderCalls(), 0);
  // The twelve months are all there in every locale tested.
  for (HostInteger month = 1; month <= 12; ++month) {
    EXPECT_FALSE(Text(Call("MonthName", {hostkit::Integer(month)}))
                     .value_or("")
                     .empty());
  }
}

}  // namespace
