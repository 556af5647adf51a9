// Loads a plugin file the way a host does and finds its entry, after
// looking at the file first: only a regular file built for this platform is
// ever handed to the loader.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "host/plugin_abi.h"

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
// it.
std::string LookAtFile(const std::string& path);

// The address ranges of a loaded plugin's image, and the range check every
// record it registers is judged by.
class Image {
 public:
  struct Range {
    uintptr_t start, end;  // [start, end)
    bool readable, executable;
  };

  void Add(const Range& range) { ranges_.push_back(range); }
  void Clear() { ranges_.clear(); }

  // Whether the bytes [address, address + size) lie in one range, a
  // readable one (an executable one with `code`), at an address aligned to
  // `alignment`.
  bool Holds(const void* address, size_t size, size_t alignment,
             bool code = false) const;
  // Whether the text is NUL-terminated within one readable range.
  bool HoldsText(const char* text) const;

 private:
  std::vector<Range> ranges_;
};

// A loaded plugin: its entry, and its image as the loader mapped it.
class PluginFile : public Image {
 public:
  PluginFile() = default;
  ~PluginFile();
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
  void FindImage();

  void* module_ = nullptr;
  PluginEntry entry_ = nullptr;
};

// Why a record the plugin registered cannot be right, or "" when it can be.
// Every pointer must lie in the plugin's own image, as every record of a
// plugin is static data of its own: a text NUL-terminated there, an entry
// in its code, a table whose count of records all lie there.
//
// A method record: its declaration, which must also parse, its entry and
// its setter.
std::string MethodFault(const Image& plugin, const MethodRecord* record);
// A class record itself: its texts, its entries and every table but the
// method table. When this is not empty nothing else in it may be read.
std::string ClassFault(const Image& plugin, const ClassRecord* record);
// A sound class record's method table (not its records, which MethodFault
// judges one by one).
std::string MethodTableFault(const Image& plugin, const ClassRecord& record);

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
