#include "tools/hostkit/plugin_file.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace hostkit {

#if defined(_WIN32)

const char kPluginFileName[] = "LocaleInfo.dll";

bool PluginFile::Open(const std::string& path, std::string* error) {
  Close();
  HMODULE module = LoadLibraryA(path.c_str());
  if (!module) {
    *error =
        "cannot load " + path + ": error " + std::to_string(GetLastError());
    return false;
  }
  module_ = module;
  entry_ = reinterpret_cast<PluginEntry>(
      reinterpret_cast<void*>(GetProcAddress(module, "REALPluginMain")));
  if (!entry_) *error = path + " exports no REALPluginMain";
  return entry_ != nullptr;
}

void PluginFile::Close() {
  if (module_) FreeLibrary(static_cast<HMODULE>(module_));
  module_ = nullptr;
  entry_ = nullptr;
}

std::string ExecutableDirectory() {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string directory(path, length);
  return directory.substr(0, directory.find_last_of("\\/") + 1);
}

#else

const char kPluginFileName[] = "LocaleInfo.so";

bool PluginFile::Open(const std::string& path, std::string* error) {
  Close();
  module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module_) {
    *error = dlerror();
    return false;
  }
  entry_ = reinterpret_cast<PluginEntry>(dlsym(module_, "REALPluginMain"));
  if (!entry_) *error = path + " exports no REALPluginMain";
  return entry_ != nullptr;
}

void PluginFile::Close() {
  if (module_) dlclose(module_);
  module_ = nullptr;
  entry_ = nullptr;
}

std::string ExecutableDirectory() {
  char path[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  std::string directory(path, length > 0 ? static_cast<size_t>(length) : 0);
  return directory.substr(0, directory.find_last_of('/') + 1);
}

#endif

PluginFile::~PluginFile() { Close(); }

}  // namespace hostkit
