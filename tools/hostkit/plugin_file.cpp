#include "tools/hostkit/plugin_file.h"

#include <stdio.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace hostkit {

#if defined(_WIN32)

const char kPluginFileName[] = "LocaleInfo.dll";

std::string FilePath(const std::string& path) {
  char full[MAX_PATH] = {};
  const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
  return length > 0 && length < MAX_PATH ? std::string(full, length) : path;
}

std::string PluginVersion(const std::string& path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return {};
  std::string data(size, '\0');
  void* text = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfoA(path.c_str(), 0, size, &data[0]) ||
      !VerQueryValueA(data.data(), "\\StringFileInfo\\040904B0\\FileVersion",
                      &text, &length) ||
      length == 0) {
    return {};
  }
  return std::string(static_cast<const char*>(text), length - 1);
}

bool PluginFile::Open(const std::string& path, std::string* error) {
  Close();
  if (path.empty()) {
    *error = "the plugin path is empty";
    return false;
  }
  // The full path, so that no search order applies.
  HMODULE module = LoadLibraryA(FilePath(path).c_str());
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

std::string FilePath(const std::string& path) {
  // dlopen searches for a name without a slash; a path has one.
  if (path.find('/') != std::string::npos) return path;
  char directory[4096];
  if (!getcwd(directory, sizeof directory)) return "./" + path;
  return std::string(directory) + "/" + path;
}

std::string PluginVersion(const std::string& path) {
  FILE* file = fopen(FilePath(path).c_str(), "rb");
  if (!file) return {};
  std::string bytes;
  char chunk[65536];
  size_t count;
  while ((count = fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.append(chunk, count);
  }
  fclose(file);
  static const char kMarker[] = "LocaleInfo version ";
  const size_t at = bytes.find(std::string("\0", 1) + kMarker);
  if (at == std::string::npos) return {};
  const size_t start = at + sizeof kMarker;  // past the NUL and the marker
  return std::string(bytes.c_str() + start,
                     strnlen(bytes.c_str() + start, bytes.size() - start));
}

bool PluginFile::Open(const std::string& path, std::string* error) {
  Close();
  if (path.empty()) {
    *error = "the plugin path is empty";
    return false;
  }
  module_ = dlopen(FilePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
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
