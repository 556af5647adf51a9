// The Win32 loader: the file looked at through the wide API, loaded by
// LoadLibraryW from its full path, its sections found from its headers as
// mapped, and its version read from its version resource.
#include <string.h>
#include <windows.h>

#include "tools/hostkit/file_header.h"
#include "tools/hostkit/plugin_file.h"

namespace hostkit {

const char kPluginFileName[] = "LocaleInfo.dll";

// Called with length -1, the API counts the terminator, so the first call measures and the second
// fills: "abc" gives a size of 4, cut back to 3 so that the string holds no NUL of its own.
std::string Utf8FromWide(const wchar_t* text) {
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // 0 is a failed conversion and 1 a lone terminator; both come back as an empty string, so a
  // caller cannot tell them apart.
  if (size <= 1) return {};
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr,
                      nullptr);
  utf8.resize(static_cast<size_t>(size - 1));
  return utf8;
}

// The mirror of Utf8FromWide, with the same two calls. The text is read through c_str() up to its
// first NUL, so anything after an embedded NUL is dropped.
std::wstring WideFromUtf8(const std::string& text) {
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  if (size <= 1) return {};
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), size);
  wide.resize(static_cast<size_t>(size - 1));
  return wide;
}

namespace {

// "error 193: Bad EXE format for C:\x.dll.": the number and the system's
// own text for it, with the file named where the text has a place for it.
std::string SystemError(DWORD code, const std::string& path) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the API takes the address of this pointer in place of a
  // buffer, hence the cast below, and stores there a block that LocalFree must release.
  wchar_t* text = nullptr;
  // No insert values are passed, so FORMAT_MESSAGE_IGNORE_INSERTS is needed: it leaves a "%1"
  // standing in the text, to be replaced further down.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
          FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length ? Utf8FromWide(text) : std::string();
  if (text) LocalFree(text);
  // The system's texts end in a line break, which would split the one-line message.
  while (!message.empty() && strchr(" \r\n", message.back()))
    message.pop_back();
  const size_t insert = message.find("%1");
  if (insert != std::string::npos) message.replace(insert, 2, path);
  return "error " + std::to_string(code) + ": " +
         (message.empty() ? "the system has no text for it" : message);
}

}  // namespace

// The first call returns the size with the terminator, the second the length without it:
// "C:\x.dll" gives 9, then 8. On any failure the path comes back as it was given.
std::string FilePath(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length =
      GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  // A length not below the size means the full path outgrew the buffer between the two calls, as
  // when the current directory changed; the buffer then holds no usable path.
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return Utf8FromWide(full.c_str());
}

// Returns the first fault found, as text ready to show; for a disk file the verdict is whatever
// JudgeHeader returns. Nothing is loaded here, so none of the file's code runs.
std::string LookAtFile(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  // Directories are sorted out first because CreateFileW, without FILE_FLAG_BACKUP_SEMANTICS,
  // refuses them with an access error that would not say why.
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return path + " is a directory, not a plugin file";
  }
  // All three sharing modes are granted, so that a handle another program holds for writing or
  // deletion does not by itself make this open fail.
  HANDLE file =
      CreateFileW(wide.c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Taken before any string is built, since later calls may overwrite the thread's last error.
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
      // The reader borrows the open handle, so it is valid only until CloseHandle below. Each read
      // names its own position through OVERLAPPED, with the 64-bit offset split in two:
      // 0x100000010 becomes OffsetHigh 1 and Offset 0x10. A read that fails, as one starting at
      // the end of the file does, counts as 0 bytes.
      fault = JudgeHeader(
          path, static_cast<uint64_t>(fileSize.QuadPart),
          [file](uint64_t offset, void* into, size_t size) {
            OVERLAPPED at = {};
            at.Offset = static_cast<DWORD>(offset);
            at.OffsetHigh = static_cast<DWORD>(offset >> 32);
            DWORD count = 0;
            return ReadFile(file, into, static_cast<DWORD>(size), &count, &at)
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

// Only the FileVersion string under the key 040904B0 is asked for; a file without a version
// resource, or without that string, gives "".
std::string PluginVersion(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(wide.c_str(), &ignored);
  if (size == 0) return {};
  std::string data(size, '\0');
  // Will point into `data`, not to a block of its own, so `data` must outlive its use and nothing
  // is freed.
  void* text = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfoW(wide.c_str(), 0, size, data.data()) ||
      !VerQueryValueW(data.data(), L"\\StringFileInfo\\040904B0\\FileVersion",
                      &text, &length) ||
      length == 0) {
    return {};
  }
  // The length counts the terminator, so "1.2.3" comes with 6 and 5 characters are copied. The
  // check for 0 above keeps the subtraction from wrapping.
  return Utf8FromWide(
      std::wstring(static_cast<const wchar_t*>(text), length - 1).c_str());
}

// The full path, so that no search order applies; and no dialog box for a
// file the loader refuses.
void* PluginFile::Load(const std::string& full, const std::string& path,
                       std::string* error) {
  // The mode is changed for this thread alone, and the former one is kept here to be put back
  // after the load.
  DWORD errorMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX,
                     &errorMode);
  HMODULE module = LoadLibraryW(WideFromUtf8(full).c_str());
  // Read before the error mode is restored, as that call could replace the code. It means
  // something only when the module is null.
  const DWORD code = GetLastError();
  SetThreadErrorMode(errorMode, nullptr);
  if (!module) {
    // The file itself was just read: a module not found is one it imports.
    *error =
        "cannot load " + path + ": " + SystemError(code, path) +
        (code == ERROR_MOD_NOT_FOUND ? " (a DLL it imports is missing)" : "");
  }
  return module;
}

// Null when the module exports no such name, so the result must be checked before it is called.
PluginEntry PluginFile::EntryOf(void* module) {
  return reinterpret_cast<PluginEntry>(reinterpret_cast<void*>(
      GetProcAddress(static_cast<HMODULE>(module), "REALPluginMain")));
}

// Once the last reference is gone the image is unmapped, and every record, text or entry pointer
// into it dangles.
void PluginFile::Unload(void* module) {
  FreeLibrary(static_cast<HMODULE>(module));
}

// The loaded image's sections, from its headers as mapped.
void PluginFile::FindImage() {
  // The headers lie at the module's address, as the loader mapped them.
  const auto base = reinterpret_cast<uintptr_t>(module_);
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the module's own address
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  // e_lfanew is a byte offset from the start of the image. IMAGE_NT_HEADERS has the layout of this
  // build's own bitness, which a module loaded into this process shares.
  const auto* nt =
      // NOLINTNEXTLINE(performance-no-int-to-ptr): an offset into the image
      reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    const uintptr_t start = base + section->VirtualAddress;
    // The size in memory, not the size in the file, so zero-filled data counts as part of the
    // image. A section at 0x1000 of size 0x234 in an image at 0x10000000 becomes [0x10001000,
    // 0x10001234).
    Add({start, start + section->Misc.VirtualSize,
         (section->Characteristics & IMAGE_SCN_MEM_READ) != 0,
         (section->Characteristics & IMAGE_SCN_MEM_EXECUTE) != 0});
  }
}

std::wstring ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(),
                                            static_cast<DWORD>(path.size()));
    // A path that does not fit is cut and the buffer's size returned, so only a smaller length is
    // a whole path; otherwise the buffer doubles, from 260 to 520 and on. A failed call returns 0
    // and ends the loop with an empty path.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::string ExecutableDirectory() {
  const std::string program = Utf8FromWide(ProgramPath().c_str());
  // The separator stays on: "C:\kit\tool.exe" gives "C:\kit\". With no separator, npos + 1 wraps
  // to 0 and the result is empty.
  return program.substr(0, program.find_last_of("\\/") + 1);
}

}  // namespace hostkit
