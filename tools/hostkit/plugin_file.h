// Loads a plugin file the way a host does and finds its entry, after
// looking at the file first: only a regular file built for this platform is
// ever handed to the loader. One loader per platform, as the build picks it
// (plugin_loader_win32.cpp, plugin_loader_posix.cpp); the file's headers
// are judged by file_header.h, the loaded plugin's records by
// record_judge.h.
#pragma once

#include <string>

#include "host/plugin_abi.h"
#include "tools/hostkit/record_judge.h"

namespace hostkit {

using PluginEntry = void(LOCALEINFO_CALL*)(HostResolver);

// The file name the build gives the plugin on this platform.
extern const char kPluginFileName[];

// What is wrong with the file at the path as a plugin for this program's
// platform, as a sentence for the user; empty when nothing is. Opens the
// path without waiting on it, refuses anything but a regular file (a FIFO,
// a device, a directory, a socket), and reads only the header words that
// name the file's format, word size and machine, and then, for a file of
// this platform, the tables that say which parts of the file the loader
// maps: a file cut short of them is refused. A plugin built for
// another platform is named, with the bundle folder whose inspector loads
// it ("this is a 32-bit x86 DLL: use windows-x86\localeinfo-inspect.exe"),
// or, for a platform whose folder holds the plugin alone, with what loads
// it. With `versionOnly`, whether the file's version may be read all the
// same (JudgeHeader).
std::string LookAtFile(const std::string& path, bool* versionOnly = nullptr);

// A loaded plugin: its entry, and its image as the loader mapped it.
class PluginFile : public Image {
 public:
  PluginFile() = default;
  ~PluginFile() { Close(); }
  PluginFile(const PluginFile&) = delete;
  PluginFile& operator=(const PluginFile&) = delete;

  // Looks at the file (LookAtFile), loads it and looks up
  // "REALPluginMain". False, with the reason in words in *error, when any
  // step fails. A path is a path: a bare name is the file in the current
  // directory, never a library search, and an empty path is refused.
  bool Open(const std::string& path, std::string* error);
  void Close();
  PluginEntry entry() const { return entry_; }

 private:
  // The platform's loader (plugin_loader_win32.cpp, plugin_loader_posix.cpp):
  // the module loaded from the full path, or null with the reason in words
  // in *error (`path` is the file as the user named it); its entry; its
  // unloading; and the image its loader mapped.
  static void* Load(const std::string& full, const std::string& path,
                    std::string* error);
  static PluginEntry EntryOf(void* module);
  static void Unload(void* module);
  void FindImage();

  void* module_ = nullptr;
  PluginEntry entry_ = nullptr;
};

// The directory of the running executable, with a trailing separator: the
// file holding this program's code, also when a dynamic loader started it.
std::string ExecutableDirectory();

// The path a file name given by a user stands for: on Windows the full
// path, elsewhere a bare name joined to the current directory. Paths are
// UTF-8 on Windows (the API's UTF-16 converted), bytes elsewhere.
std::string FilePath(const std::string& path);

// The LocaleInfo version a plugin file carries: its version resource's
// FileVersion on Windows, elsewhere the text "LocaleInfo version ..." in
// the file's read-only data section, which alone is read. Empty when it
// carries none.
std::string PluginVersion(const std::string& path);

#if defined(_WIN32)
// UTF-16 and UTF-8, for the wide API.
std::string Utf8FromWide(const wchar_t* text);
std::wstring WideFromUtf8(const std::string& text);
// The full path of the running program.
std::wstring ProgramPath();
#endif

}  // namespace hostkit
