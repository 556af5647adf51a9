// The POSIX loader: the file looked at without waiting on it, loaded by
// dlopen from a path with a slash, its segments found as the dynamic linker
// mapped them, and its version read from its read-only data.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <link.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "plugin/version_marker.h"
#include "tools/hostkit/file_header.h"
#include "tools/hostkit/plugin_file.h"
#include "tools/hostkit/text.h"

namespace hostkit {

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
                             : "cannot read " + path + ": " + ErrorText(errno);
    return -1;
  }
  if (!S_ISREG(status.st_mode)) {
    *fault = path + " is " + FileKind(status.st_mode) + ", not a plugin file";
    return -1;
  }
  const int file =
      open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file < 0) {
    *fault = "cannot read " + path + ": " + ErrorText(errno);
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

std::string LookAtFile(const std::string& path, bool* versionOnly) {
  std::string fault;
  const int file = OpenRegular(path, &fault);
  if (file < 0) return fault;
  struct stat status;
  fault = JudgeHeader(
      path,
      fstat(file, &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0,
      ReaderOf(file), versionOnly);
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

void* PluginFile::Load(const std::string& full, const std::string&,
                       std::string* error) {
  void* module = dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    // glibc keeps dlerror's message for each thread, as the thread's own
    // failed dlopen left it.
    // NOLINTNEXTLINE(concurrency-mt-unsafe)
    *error = std::string("cannot load: ") + dlerror();
  }
  return module;
}

PluginEntry PluginFile::EntryOf(void* module) {
  return reinterpret_cast<PluginEntry>(dlsym(module, "REALPluginMain"));
}

void PluginFile::Unload(void* module) { dlclose(module); }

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
            strcmp(info->dlpi_name, s->map->l_name) != 0) {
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
    // The kernel writes each line's addresses as hex words that fit an
    // unsigned long; a line not read so is skipped, as the count and %n
    // tell.
    // NOLINTNEXTLINE(cert-err34-c)
    if (sscanf(line, "%lx-%lx %*s %*s %*s %*s %n", &start, &end, &pathAt) < 2 ||
        pathAt == 0 || line[pathAt] != '/' || address < start ||
        address >= end) {
      continue;
    }
    found = line + pathAt;
    if (!found.empty() && found.back() == '\n') found.pop_back();
  }
  (void)fclose(maps);  // only read: a failed close loses nothing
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

}  // namespace hostkit
