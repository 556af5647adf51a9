#include "tools/hostkit/plugin_file.h"

#include <stdio.h>
#include <string.h>

#include <functional>

#include "generated/platforms.h"
#include "plugin/version_marker.h"
#include "tools/hostkit/declaration.h"
#include "tools/hostkit/text.h"
#include "tools/hostkit/watch.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace hostkit {
namespace {

// Reads up to `size` bytes at `offset` of an open file; the count read.
using Reader = std::function<size_t(uint64_t offset, void* into, size_t size)>;

uint16_t Word16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Word32(const unsigned char* p) {
  return Word16(p) | static_cast<uint32_t>(Word16(p + 2)) << 16;
}

// The platforms a plugin file can be built for, by the words of its header
// that say so, and the bundle folder whose inspector loads it.
struct Platform {
  bool pe;           // a PE image (else ELF)
  int elfClass;      // ELF: 1 for 32-bit, 2 for 64-bit
  unsigned machine;  // ELF e_machine, or the PE Machine word
  const char* what;
  const char* folder;     // null where LocaleInfo is not built
  const char* inspector;  // that folder's inspector; null where it has none
  const char* loader;     // what loads such a plugin
};
// The bundle's (platforms.txt), then others a file may be built for.
constexpr Platform kPlatforms[] = {
    LOCALEINFO_BUNDLE_PLATFORMS,
    {false, 1, 3, "a 32-bit x86 Linux shared object", nullptr, nullptr,
     nullptr},
};

// This program's own platform.
const Platform* OwnPlatform() { return &kPlatforms[LOCALEINFO_OWN_PLATFORM]; }

uint64_t Word64(const unsigned char* p) {
  return Word32(p) | static_cast<uint64_t>(Word32(p + 4)) << 32;
}

// a + b, or the largest value where that does not fit.
uint64_t Sum(uint64_t a, uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

// How far into the file the parts the loader maps reach, each part from
// the header's tables: a file shorter than any of them was cut short (a
// download stopped early), and mapping it would fault wherever the code
// or data missing is touched.
struct Reach {
  const char* part;  // "segments need", in the words of the message
  uint64_t end;
};

// An ELF file's program header table, its PT_LOAD segments' file ranges
// and its section header table, in that order.
std::vector<Reach> ElfReach(const unsigned char* header, const Reader& read) {
  const bool wide = header[4] == 2;
  const uint64_t tableAt = wide ? Word64(header + 0x20) : Word32(header + 0x1C);
  const size_t entrySize = Word16(header + (wide ? 0x36 : 0x2A));
  const size_t count = Word16(header + (wide ? 0x38 : 0x2C));
  const uint64_t sectionsAt =
      wide ? Word64(header + 0x28) : Word32(header + 0x20);
  const size_t sectionSize = Word16(header + (wide ? 0x3A : 0x2E));
  size_t sections = Word16(header + (wide ? 0x3C : 0x30));
  if (sectionsAt != 0 && sections == 0) sections = 1;  // the count in entry 0
  std::vector<Reach> reach;
  reach.push_back({"program headers need", Sum(tableAt, entrySize * count)});
  // Read only with the size the loader takes (it refuses any other), so
  // that no header makes this read more than 65535 entries' worth.
  const bool readable = entrySize == (wide ? 56u : 32u);
  std::string table(readable ? entrySize * count : 0, '\0');
  uint64_t segments = 0;
  if (!table.empty() &&
      read(tableAt, &table[0], table.size()) == table.size()) {
    for (size_t i = 0; i < count; ++i) {
      const auto* entry =
          reinterpret_cast<const unsigned char*>(table.data()) + i * entrySize;
      if (Word32(entry) != 1) continue;  // PT_LOAD
      const uint64_t offset = wide ? Word64(entry + 8) : Word32(entry + 4);
      const uint64_t size = wide ? Word64(entry + 0x20) : Word32(entry + 0x10);
      if (size > 0 && Sum(offset, size) > segments) {
        segments = Sum(offset, size);
      }
    }
  }
  reach.push_back({"segments need", segments});
  if (sectionsAt != 0) {
    reach.push_back(
        {"section headers need", Sum(sectionsAt, sectionSize * sections)});
  }
  return reach;
}

// A PE image's section table and its sections' raw data.
std::vector<Reach> PeReach(uint64_t peAt, const unsigned char* image,
                           const Reader& read) {
  const size_t count = Word16(image + 6);
  const uint64_t tableAt = peAt + 24 + Word16(image + 20);
  std::vector<Reach> reach;
  reach.push_back({"section headers need", Sum(tableAt, 40 * count)});
  std::string table(40 * count, '\0');
  uint64_t sections = 0;
  if (!table.empty() &&
      read(tableAt, &table[0], table.size()) == table.size()) {
    for (size_t i = 0; i < count; ++i) {
      const auto* entry =
          reinterpret_cast<const unsigned char*>(table.data()) + i * 40;
      const uint64_t size = Word32(entry + 16);  // SizeOfRawData
      const uint64_t at = Word32(entry + 20);    // PointerToRawData
      if (size > 0 && Sum(at, size) > sections) sections = Sum(at, size);
    }
  }
  reach.push_back({"sections need", sections});
  return reach;
}

std::string CutShort(const std::string& path, uint64_t size, const char* part,
                     uint64_t need) {
  return path + " is cut short: " + Counted(size, "byte") + ", and its " +
         part + " " + std::to_string(need);
}

// The platform a file's first bytes name, or why they name none; for a
// file of this program's platform, whether it holds all the loader maps.
std::string Judge(const std::string& path, uint64_t size, const Reader& read) {
  unsigned char header[64] = {};
  const size_t length = read(0, header, sizeof header);
  if (length == 0) return path + " is empty, not a plugin file";
  bool pe = false;
  int elfClass = 0;
  unsigned machine = 0;
  uint64_t peAt = 0;
  unsigned char image[24] = {};
  if (length >= 4 && !memcmp(header,
                             "\x7F"
                             "ELF",
                             4)) {
    const size_t headerSize = header[4] == 1 ? 52 : 64;
    if (length < headerSize) {
      return CutShort(path, size, "header needs", headerSize);
    }
    if (header[5] != 1) {
      return path + " is a big-endian ELF file, not a plugin file";
    }
    const uint16_t type = Word16(header + 16);
    if (type != 3) {  // ET_DYN
      return path + " is an ELF " +
             (type == 2   ? "program"
              : type == 1 ? "object file"
                          : "file") +
             ", not a shared object (a plugin file)";
    }
    elfClass = header[4];
    machine = Word16(header + 18);
  } else if (length >= 2 && header[0] == 'M' && header[1] == 'Z') {
    if (length < 64) return CutShort(path, size, "MS-DOS header needs", 64);
    peAt = Word32(header + 0x3C);
    if (read(peAt, image, sizeof image) != sizeof image ||
        memcmp(image, "PE\0\0", 4)) {
      return path + " is an MS-DOS program, not a plugin file";
    }
    if (!(Word16(image + 22) & 0x2000)) {  // IMAGE_FILE_DLL
      return path + " is a Windows program, not a DLL (a plugin file)";
    }
    pe = true;
    machine = Word16(image + 4);
  } else {
    return path +
           " is not a plugin file: neither an ELF shared object nor a DLL";
  }
  const Platform* found = nullptr;
  for (const Platform& platform : kPlatforms) {
    if (platform.pe == pe && platform.machine == machine &&
        (pe || platform.elfClass == elfClass)) {
      found = &platform;
      break;
    }
  }
  const Platform* own = OwnPlatform();
  if (!own) return {};
  if (found == own) {
    for (const Reach& part :
         pe ? PeReach(peAt, image, read) : ElfReach(header, read)) {
      if (part.end > size) return CutShort(path, size, part.part, part.end);
    }
    return {};
  }
  if (!found) {
    char machineText[16];
    snprintf(machineText, sizeof machineText, pe ? "0x%04x" : "%u", machine);
    return path + ": this is " +
           (pe ? std::string("a DLL")
               : std::string(elfClass == 2 ? "a 64-bit" : "a 32-bit") +
                     " ELF shared object") +
           " for machine " + machineText +
           ", for which LocaleInfo is not built";
  }
  if (!found->folder) {
    return path + ": this is " + found->what +
           ", for which LocaleInfo is not built";
  }
  if (!found->inspector) {
    return path + ": this is " + found->what + "; " + found->loader +
           " loads it, and no inspector of this bundle can";
  }
  return path + ": this is " + found->what + ", and this is the " +
         own->folder + " inspector: use " + found->inspector;
}

#if !defined(_WIN32)
// The bytes of the file's read-only data section, where the version text
// is: an ELF file's section headers are read, then that section alone, so
// the file's size never decides what is read.
std::string ReadOnlyData(const Reader& read) {
  unsigned char header[64] = {};
  if (read(0, header, sizeof header) != sizeof header ||
      memcmp(header,
             "\x7F"
             "ELF",
             4) ||
      header[5] != 1) {
    return {};
  }
  const bool wide = header[4] == 2;
  const uint64_t tableAt = wide ? Word64(header + 0x28) : Word32(header + 0x20);
  const size_t entrySize = Word16(header + (wide ? 0x3A : 0x2E));
  const size_t count = Word16(header + (wide ? 0x3C : 0x30));
  const size_t namesIndex = Word16(header + (wide ? 0x3E : 0x32));
  if (entrySize != (wide ? 64u : 40u) || count == 0 || namesIndex >= count) {
    return {};
  }
  std::string table(entrySize * count, '\0');
  if (read(tableAt, &table[0], table.size()) != table.size()) return {};
  struct Section {
    uint32_t name, type;
    uint64_t offset, size;
  };
  const auto section = [&](size_t index) {
    const auto* entry = reinterpret_cast<const unsigned char*>(table.data()) +
                        index * entrySize;
    return wide ? Section{Word32(entry), Word32(entry + 4),
                          Word64(entry + 0x18), Word64(entry + 0x20)}
                : Section{Word32(entry), Word32(entry + 4),
                          Word32(entry + 0x10), Word32(entry + 0x14)};
  };
  const auto contents = [&](const Section& s, uint64_t limit) {
    std::string bytes;
    if (s.type == 8 || s.size > limit) return bytes;  // SHT_NOBITS
    bytes.resize(static_cast<size_t>(s.size));
    bytes.resize(read(s.offset, &bytes[0], bytes.size()));
    return bytes;
  };
  const std::string names = contents(section(namesIndex), 1 << 20);
  for (size_t i = 0; i < count; ++i) {
    const Section s = section(i);
    if (s.name < names.size() && !strcmp(names.c_str() + s.name, ".rodata")) {
      return contents(s, 16 << 20);
    }
  }
  return {};
}

#endif

}  // namespace

#if defined(_WIN32)

const char kPluginFileName[] = "LocaleInfo.dll";

std::string Utf8FromWide(const wchar_t* text) {
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &utf8[0], size, nullptr, nullptr);
  utf8.resize(static_cast<size_t>(size - 1));
  return utf8;
}

std::wstring WideFromUtf8(const std::string& text) {
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  if (size <= 1) return {};
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &wide[0], size);
  wide.resize(static_cast<size_t>(size - 1));
  return wide;
}

namespace {

// "error 193: Bad EXE format for C:\x.dll.": the number and the system's
// own text for it, with the file named where the text has a place for it.
std::string SystemError(DWORD code, const std::string& path) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
          FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length ? Utf8FromWide(text) : std::string();
  if (text) LocalFree(text);
  while (!message.empty() && strchr(" \r\n", message.back()))
    message.pop_back();
  const size_t insert = message.find("%1");
  if (insert != std::string::npos) message.replace(insert, 2, path);
  return "error " + std::to_string(code) + ": " +
         (message.empty() ? "the system has no text for it" : message);
}

}  // namespace

std::string FilePath(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), size, &full[0], nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return Utf8FromWide(full.c_str());
}

std::string LookAtFile(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return path + " is a directory, not a plugin file";
  }
  HANDLE file =
      CreateFileW(wide.c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      return path + " does not exist (" + SystemError(error, path) + ")";
    }
    return "cannot read " + path + ": " + SystemError(error, path);
  }
  std::string fault;
  switch (GetFileType(file)) {
    case FILE_TYPE_DISK: {
      LARGE_INTEGER fileSize = {};
      GetFileSizeEx(file, &fileSize);
      fault = Judge(path, static_cast<uint64_t>(fileSize.QuadPart),
                    [file](uint64_t offset, void* into, size_t size) {
                      OVERLAPPED at = {};
                      at.Offset = static_cast<DWORD>(offset);
                      at.OffsetHigh = static_cast<DWORD>(offset >> 32);
                      DWORD count = 0;
                      return ReadFile(file, into, static_cast<DWORD>(size),
                                      &count, &at)
                                 ? static_cast<size_t>(count)
                                 : 0;
                    });
      break;
    }
    case FILE_TYPE_CHAR:
      fault = path + " is a device, not a plugin file";
      break;
    case FILE_TYPE_PIPE:
      fault = path + " is a pipe, not a plugin file";
      break;
    default:
      fault = path + " is not a regular file, not a plugin file";
      break;
  }
  CloseHandle(file);
  return fault;
}

std::string PluginVersion(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(wide.c_str(), &ignored);
  if (size == 0) return {};
  std::string data(size, '\0');
  void* text = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfoW(wide.c_str(), 0, size, &data[0]) ||
      !VerQueryValueW(data.data(), L"\\StringFileInfo\\040904B0\\FileVersion",
                      &text, &length) ||
      length == 0) {
    return {};
  }
  return Utf8FromWide(
      std::wstring(static_cast<const wchar_t*>(text), length - 1).c_str());
}

bool PluginFile::Open(const std::string& path, std::string* error) {
  Close();
  if (path.empty()) {
    *error = "the plugin path is empty";
    return false;
  }
  const std::string full = FilePath(path);
  *error = LookAtFile(full);
  if (!error->empty()) return false;
  // The full path, so that no search order applies; and no dialog box for
  // a file the loader refuses.
  DWORD errorMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX,
                     &errorMode);
  Running(Step::kLoading);
  HMODULE module = LoadLibraryW(WideFromUtf8(full).c_str());
  const DWORD code = GetLastError();
  SetThreadErrorMode(errorMode, nullptr);
  if (!module) {
    // The file itself was just read: a module not found is one it imports.
    *error =
        "cannot load " + path + ": " + SystemError(code, path) +
        (code == ERROR_MOD_NOT_FOUND ? " (a DLL it imports is missing)" : "");
    return false;
  }
  module_ = module;
  FindImage();
  entry_ = reinterpret_cast<PluginEntry>(
      reinterpret_cast<void*>(GetProcAddress(module, "REALPluginMain")));
  if (!entry_) *error = path + " exports no REALPluginMain";
  return entry_ != nullptr;
}

void PluginFile::Close() {
  if (module_) FreeLibrary(static_cast<HMODULE>(module_));
  module_ = nullptr;
  entry_ = nullptr;
  Clear();
}

// The loaded image's sections, from its headers as mapped.
void PluginFile::FindImage() {
  const auto base = reinterpret_cast<uintptr_t>(module_);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt =
      reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    const uintptr_t start = base + section->VirtualAddress;
    Add({start, start + section->Misc.VirtualSize,
         (section->Characteristics & IMAGE_SCN_MEM_READ) != 0,
         (section->Characteristics & IMAGE_SCN_MEM_EXECUTE) != 0});
  }
}

std::wstring ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::string ExecutableDirectory() {
  const std::string program = Utf8FromWide(ProgramPath().c_str());
  return program.substr(0, program.find_last_of("\\/") + 1);
}

#else

const char kPluginFileName[] = "LocaleInfo.so";

namespace {

const char* FileKind(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO (a named pipe)";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// The file opened for reading without waiting on it (a FIFO's writer, a
// device), or -1 with the reason, for a regular file alone.
int OpenRegular(const std::string& path, std::string* fault) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    *fault = errno == ENOENT ? path + " does not exist"
                             : "cannot read " + path + ": " + strerror(errno);
    return -1;
  }
  if (!S_ISREG(status.st_mode)) {
    *fault = path + " is " + FileKind(status.st_mode) + ", not a plugin file";
    return -1;
  }
  const int file =
      open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file < 0) {
    *fault = "cannot read " + path + ": " + strerror(errno);
    return -1;
  }
  // What was opened, should the path have changed since.
  if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    *fault = path + " is " + FileKind(status.st_mode) + ", not a plugin file";
    close(file);
    return -1;
  }
  return file;
}

Reader ReaderOf(int file) {
  return [file](uint64_t offset, void* into, size_t size) {
    size_t done = 0;
    while (done < size) {
      const ssize_t count =
          pread(file, static_cast<char*>(into) + done, size - done,
                static_cast<off_t>(offset + done));
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      done += static_cast<size_t>(count);
    }
    return done;
  };
}

}  // namespace

std::string FilePath(const std::string& path) {
  // dlopen searches for a name without a slash; a path has one.
  if (path.find('/') != std::string::npos) return path;
  char directory[4096];
  if (!getcwd(directory, sizeof directory)) return "./" + path;
  return std::string(directory) + "/" + path;
}

std::string LookAtFile(const std::string& path) {
  std::string fault;
  const int file = OpenRegular(path, &fault);
  if (file < 0) return fault;
  struct stat status;
  fault = Judge(
      path,
      fstat(file, &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0,
      ReaderOf(file));
  close(file);
  return fault;
}

std::string PluginVersion(const std::string& path) {
  std::string fault;
  const int file = OpenRegular(FilePath(path), &fault);
  if (file < 0) return {};
  const std::string bytes = ReadOnlyData(ReaderOf(file));
  close(file);
  static const char kMarker[] = LOCALEINFO_VERSION_MARKER;
  const size_t markerLength = sizeof kMarker - 1;  // less the terminator
  const size_t at = bytes.find(std::string(kMarker, markerLength));
  if (at == std::string::npos) return {};
  const size_t start = at + markerLength;
  return std::string(bytes.c_str() + start,
                     strnlen(bytes.c_str() + start, bytes.size() - start));
}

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
  module_ = dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module_) {
    *error = std::string("cannot load: ") + dlerror();
    return false;
  }
  FindImage();
  entry_ = reinterpret_cast<PluginEntry>(dlsym(module_, "REALPluginMain"));
  if (!entry_) *error = path + " exports no REALPluginMain";
  return entry_ != nullptr;
}

void PluginFile::Close() {
  if (module_) dlclose(module_);
  module_ = nullptr;
  entry_ = nullptr;
  Clear();
}

// The loaded object's segments, as the dynamic linker mapped them.
void PluginFile::FindImage() {
  struct Search {
    const link_map* map;
    Image* image;
  };
  link_map* map = nullptr;
  if (dlinfo(module_, RTLD_DI_LINKMAP, &map) != 0 || !map) return;
  Search search{map, this};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        const auto* s = static_cast<Search*>(data);
        if (info->dlpi_addr != s->map->l_addr || !info->dlpi_name ||
            strcmp(info->dlpi_name, s->map->l_name)) {
          return 0;
        }
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const auto& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_LOAD) continue;
          const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
          s->image->Add({start, start + segment.p_memsz,
                         (segment.p_flags & PF_R) != 0,
                         (segment.p_flags & PF_X) != 0});
        }
        return 1;
      },
      &search);
}

namespace {

// The file mapped at the address, from /proc/self/maps (whose last column
// is the file's full path); empty when none is found.
std::string MappedFile(uintptr_t address) {
  FILE* maps = fopen("/proc/self/maps", "re");
  if (!maps) return {};
  std::string found;
  char line[4096 + 128];
  while (found.empty() && fgets(line, sizeof line, maps)) {
    unsigned long start = 0, end = 0;
    int pathAt = 0;
    if (sscanf(line, "%lx-%lx %*s %*s %*s %*s %n", &start, &end, &pathAt) < 2 ||
        pathAt == 0 || line[pathAt] != '/' || address < start ||
        address >= end) {
      continue;
    }
    found = line + pathAt;
    if (!found.empty() && found.back() == '\n') found.pop_back();
  }
  fclose(maps);
  return found;
}

}  // namespace

std::string ExecutableDirectory() {
  // The file this function's code is in: /proc/self/exe names the dynamic
  // loader when it was started as a program with this one its argument.
  std::string path =
      MappedFile(reinterpret_cast<uintptr_t>(&ExecutableDirectory));
  if (path.empty()) {
    char link[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", link, sizeof link - 1);
    path.assign(link, length > 0 ? static_cast<size_t>(length) : 0);
  }
  return path.substr(0, path.find_last_of('/') + 1);
}

#endif

PluginFile::~PluginFile() { Close(); }

bool Image::Holds(const void* address, size_t size, size_t alignment,
                  bool code) const {
  const auto at = reinterpret_cast<uintptr_t>(address);
  if (alignment > 1 && at % alignment != 0) return false;
  for (const Range& range : ranges_) {
    if (at >= range.start && at < range.end && size <= range.end - at &&
        range.readable && (range.executable || !code)) {
      return true;
    }
  }
  return false;
}

bool Image::HoldsText(const char* text) const {
  const auto at = reinterpret_cast<uintptr_t>(text);
  for (const Range& range : ranges_) {
    if (at >= range.start && at < range.end && range.readable) {
      return memchr(text, 0, range.end - at) != nullptr;
    }
  }
  return false;
}

namespace {

bool HoldsCode(const Image& plugin, HostFunction entry) {
  return plugin.Holds(reinterpret_cast<const void*>(entry), 1, 1, true);
}

// A table of `count` records, each at least one pointer wide.
std::string TableFault(const Image& plugin, const char* what, const void* table,
                       HostInteger count) {
  if (count < 0) {
    return std::string("a ") + what + " count of " + std::to_string(count);
  }
  if (count > 0 && !plugin.Holds(table, sizeof(void*), alignof(void*))) {
    return std::string(table ? "a " : "no ") + what + " table" +
           (table ? " outside the plugin" : "") + " for " +
           Counted(static_cast<uint64_t>(count), "record");
  }
  return {};
}

}  // namespace

std::string MethodFault(const Image& plugin, const MethodRecord* record) {
  if (!record) return "a null record";
  if (!plugin.Holds(record, sizeof *record, alignof(MethodRecord))) {
    return "a record outside the plugin";
  }
  if (!record->declaration) return "no declaration";
  if (!plugin.HoldsText(record->declaration)) {
    return "a declaration outside the plugin";
  }
  Signature signature;
  if (!ParseDeclaration(record->declaration, &signature)) {
    return "a malformed declaration";
  }
  if (!record->entry) return "no entry";
  if (!HoldsCode(plugin, record->entry)) {
    return "an entry outside the plugin's code";
  }
  if (record->setter && !HoldsCode(plugin, record->setter)) {
    return "a setter outside the plugin's code";
  }
  return {};
}

std::string ClassFault(const Image& plugin, const ClassRecord* record) {
  if (!record) return "a null record";
  if (!plugin.Holds(record, sizeof *record, alignof(ClassRecord))) {
    return "a record outside the plugin";
  }
  const ClassRecord& c = *record;
  if (c.name && !plugin.HoldsText(c.name)) return "a name outside the plugin";
  if (c.superName && !plugin.HoldsText(c.superName)) {
    return "a super class name outside the plugin";
  }
  if (c.interfaces && !plugin.HoldsText(c.interfaces)) {
    return "an interface list outside the plugin";
  }
  if ((c.constructor && !HoldsCode(plugin, c.constructor)) ||
      (c.destructor && !HoldsCode(plugin, c.destructor))) {
    return "a constructor or destructor outside the plugin's code";
  }
  for (const std::string& fault :
       {TableFault(plugin, "property", c.properties, c.propertyCount),
        TableFault(plugin, "event", c.events, c.eventCount),
        TableFault(plugin, "event instance", c.eventInstances,
                   c.eventInstanceCount),
        TableFault(plugin, "bind description", c.bindDescriptions,
                   c.bindDescriptionCount)}) {
    if (!fault.empty()) return fault;
  }
  return {};
}

std::string MethodTableFault(const Image& plugin, const ClassRecord& record) {
  const HostInteger count = record.methodCount;
  if (count < 0) return "a method count of " + std::to_string(count);
  if (count == 0) return {};
  if (!record.methods) {
    return "no method table for " +
           Counted(static_cast<uint64_t>(count), "method");
  }
  if (static_cast<size_t>(count) > SIZE_MAX / sizeof(MethodRecord) ||
      !plugin.Holds(record.methods,
                    static_cast<size_t>(count) * sizeof(MethodRecord),
                    alignof(MethodRecord))) {
    return "a method count of " + std::to_string(count) +
           ", more records than the plugin holds at its method table";
  }
  return {};
}

}  // namespace hostkit
