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

  // Loads the file and looks up "REALPluginMain". False, with a reason in
  // *error, when either fails.
  bool Open(const std::string& path, std::string* error);
  void Close();
  PluginEntry entry() const { return entry_; }

 private:
  void* module_ = nullptr;
  PluginEntry entry_ = nullptr;
};

// The directory of the running executable, with a trailing separator.
std::string ExecutableDirectory();

}  // namespace hostkit
