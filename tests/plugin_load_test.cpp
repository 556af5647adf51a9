// Loading and unloading the plugin runs nothing of its own: the host hears
// nothing until it calls the entry, and each fresh load starts from empty
// slots (the plugin kept nothing anywhere else). A file the header judge
// refuses never reaches the loader.
#include <gtest/gtest.h>
#include <stdio.h>

#include <fstream>
#include <iterator>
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

// Open answers with the judge's own words, whatever the loader would make
// of the file: the plugin cut in half keeps the native test build's every
// segment (its debug information is most of the file), and the dynamic
// linker, which reads no section headers, would load it all the same.
TEST(PluginLoad, AFileTheJudgeRefusesIsNeverLoaded) {
  std::ifstream in(kPlugin, std::ios::binary);
  const std::string plugin{std::istreambuf_iterator<char>(in),
                           std::istreambuf_iterator<char>()};
  ASSERT_FALSE(plugin.empty());
  const struct {
    const char* name;
    std::string bytes;
  } kFiles[] = {
      {"empty", ""},
      {"text", "not a plugin\n"},
      {"half", plugin.substr(0, plugin.size() / 2)},
  };
  for (const auto& file : kFiles) {
    SCOPED_TRACE(file.name);
    const std::string path =
        testing::TempDir() + "plugin_load_" + file.name + ".bin";
    std::ofstream(path, std::ios::binary) << file.bytes;
    const std::string judged = hostkit::LookAtFile(hostkit::FilePath(path));
    hostkit::PluginFile loaded;
    std::string error;
    EXPECT_FALSE(loaded.Open(path, &error));
    EXPECT_FALSE(judged.empty());
    EXPECT_EQ(error, judged);
    EXPECT_EQ(loaded.entry(), nullptr);
    loaded.Close();
    remove(path.c_str());
  }
}

}  // namespace
