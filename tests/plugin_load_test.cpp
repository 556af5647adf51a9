// Loading and unloading the plugin runs nothing of its own: the host hears
// nothing until it calls the entry, and each fresh load starts from empty
// slots (the plugin kept nothing anywhere else).
#include <gtest/gtest.h>

#include <string>

#include "tools/hostkit/plugin_file.h"
#include "tools/hostkit/recording_host.h"

namespace {

const std::string kPlugin =
    hostkit::ExecutableDirectory() + hostkit::kPluginFileName;

TEST(PluginLoad, LoadingAndUnloadingMakesNoCallToTheHost) {
  hostkit::RecordingHost host;
  for (int i = 0; i < 3; ++i) {
    hostkit::PluginFile file;
    std::string error;
    ASSERT_TRUE(file.Open(kPlugin, &error)) << error;
    file.Close();
  }
  EXPECT_TRUE(host.events.empty());
}

TEST(PluginLoad, EachLoadIsEnteredAfresh) {
  for (int i = 0; i < 2; ++i) {
    hostkit::RecordingHost host;
    hostkit::PluginFile file;
    std::string error;
    ASSERT_TRUE(file.Open(kPlugin, &error)) << error;
    EXPECT_TRUE(host.events.empty());
    file.entry()(&hostkit::RecordingHost::Resolve);
    // All four names asked for again: no cache survived the unload.
    EXPECT_EQ(host.Lookups().size(), 4u);
    EXPECT_EQ(host.Classes().size(), 1u);
  }
}

}  // namespace
