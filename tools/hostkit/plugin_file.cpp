// Loading a plugin as a host does, the same on every platform: the file
// looked at first, then handed to the platform's loader.
#include "tools/hostkit/plugin_file.h"

#include "tools/hostkit/watch.h"

namespace hostkit {

bool PluginFile::Open(const std::string& path, std::string* error) {
  Close();
  if (path.empty()) {
    *error = "the plugin path is empty";
    return false;
  }
  const std::string full = FilePath(path);
  *error = LookAtFile(full);
  if (!error->empty()) return false;
  Running(Step::kLoading);
  module_ = Load(full, path, error);
  if (!module_) return false;
  FindImage();
  entry_ = EntryOf(module_);
  if (!entry_) *error = path + " exports no REALPluginMain";
  return entry_ != nullptr;
}

void PluginFile::Close() {
  if (module_) Unload(module_);
  module_ = nullptr;
  entry_ = nullptr;
  Clear();
}

}  // namespace hostkit
