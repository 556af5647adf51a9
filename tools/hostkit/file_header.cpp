#include "tools/hostkit/file_header.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "generated/platforms.h"
#include "tools/hostkit/text.h"

namespace hostkit {
namespace {

// The bundle's platforms (platforms.txt): the words of a plugin file's
// header that say it is built for one, and the folder whose inspector loads
// it.
struct Platform {
  bool pe;           // a PE image (else ELF)
  int elfClass;      // ELF: 1 for 32-bit, 2 for 64-bit
  unsigned machine;  // ELF e_machine, or the PE Machine word
  const char* what;
  const char* folder;
  const char* inspector;  // that folder's inspector; null where it has none
  const char* loader;     // what loads such a plugin
};
constexpr Platform kPlatforms[] = {LOCALEINFO_BUNDLE_PLATFORMS};

// This program's own platform.
const Platform* OwnPlatform() { return &kPlatforms[LOCALEINFO_OWN_PLATFORM]; }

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
  // Two 16-bit words: their product fits 32 bits, on any host.
  // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result)
  reach.push_back({"program headers need", Sum(tableAt, entrySize * count)});
  // Read only with the size the loader takes (it refuses any other), so
  // that no header makes this read more than 65535 entries' worth.
  const bool readable = entrySize == (wide ? 56u : 32u);
  std::string table(readable ? entrySize * count : 0, '\0');
  uint64_t segments = 0;
  if (!table.empty() &&
      read(tableAt, table.data(), table.size()) == table.size()) {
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
        // Two 16-bit words (or 1): their product fits 32 bits.
        // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result)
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
  // A 16-bit count: 40 times it fits 32 bits.
  // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result)
  reach.push_back({"section headers need", Sum(tableAt, 40 * count)});
  std::string table(40 * count, '\0');
  uint64_t sections = 0;
  if (!table.empty() &&
      read(tableAt, table.data(), table.size()) == table.size()) {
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

}  // namespace

std::string JudgeHeader(const std::string& path, uint64_t size,
                        const Reader& read) {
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
        memcmp(image, "PE\0\0", 4) != 0) {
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
    char machineText[16];  // a 16-bit number's text always fits
    (void)snprintf(machineText, sizeof machineText, pe ? "0x%04x" : "%u",
                   machine);
    return path + ": this is " +
           (pe ? std::string("a DLL")
               : std::string(elfClass == 2 ? "a 64-bit" : "a 32-bit") +
                     " ELF shared object") +
           " for machine " + machineText +
           ", for which LocaleInfo is not built";
  }
  if (!found->inspector) {
    return path + ": this is " + found->what + "; " + found->loader +
           " loads it, and no inspector of this bundle can";
  }
  return path + ": this is " + found->what + ", and this is the " +
         own->folder + " inspector: use " + found->inspector;
}

}  // namespace hostkit
