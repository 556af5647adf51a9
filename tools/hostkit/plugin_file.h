// Loads a plugin file the way a host does and finds its entry.
#pragma once

#include <string>

#include "host/plugin_abi.h"

namespace hostkit {

using PluginEntry = void(LOCALEINFO_CALL*)(HostResolver);

// The file name the build gives the plugin on this platform.
extern const char kPluginFileName[];

class PluginFile {
 public:
  PluginFile() = default;
  ~PluginFile();
  PluginFile(const PluginFile&) = delete;
  PluginFile& operator=(const PluginFile&) = delete;

  // Loads the file at the path and looks up "REALPluginMain". False, with
  // a reason in *error, when either fails. A path is a path: a bare name is
  // the file in the current directory, never a library search, and an
  // empty path is refused.
  bool Open(const std::string& path, std::string* error);
  void Close();
  PluginEntry entry() const { return entry_; }

 private:
  void* module_ = nullptr;
  PluginEntry entry_ = nullptr;
};

// The directory of the running executable, with a trailing separator.
std::string ExecutableDirectory();

// The path a file name given by a user stands for: on Windows the full
// path, elsewhere a bare name joined to the current directory.
std::string FilePath(const std::string& path);

// The LocaleInfo version a plugin file carries: its version resource's
// FileVersion on Windows, elsewhere the text "LocaleInfo version ..."
// within the file. Empty when it carries none.
std::string PluginVersion(const std::string& path);

}  // namespace hostkit
