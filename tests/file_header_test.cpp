// The header judge over files laid out here, for this program's own
// platform (an ELF file of its class, or a PE image): tables placed past
// the file's end (cut short) or past any file's (damaged, the field named),
// counts kept elsewhere, sizes the loader refuses, and segments with no
// bytes in the file. Each case also bounds what the judge reads.
#include "tools/hostkit/file_header.h"

#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "generated/platforms.h"

namespace {

// The rows of platforms.txt, as the judge reads them (of which the words
// are not needed here).
struct Platform {
  bool pe;
  int elfClass;
  unsigned machine;
  // cppcheck-suppress unusedStructMember ; the rows' layout
  const char* what;
  // cppcheck-suppress unusedStructMember ; the rows' layout
  const char* folder;
  // cppcheck-suppress unusedStructMember ; the rows' layout
  const char* inspector;
  // cppcheck-suppress unusedStructMember ; the rows' layout
  const char* loader;
};
constexpr Platform kPlatforms[] = {LOCALEINFO_BUNDLE_PLATFORMS};
constexpr Platform kOwn = kPlatforms[LOCALEINFO_OWN_PLATFORM];

// A file's bytes, and the judge's words for it; `largestRead` is the most
// the judge asked for in one read.
struct Judged {
  std::string words;
  size_t largestRead;
};

Judged Judge(const std::string& bytes, bool* versionOnly = nullptr) {
  size_t largest = 0;
  const hostkit::Reader read = [&](uint64_t offset, void* into, size_t size) {
    largest = std::max(largest, size);
    if (offset >= bytes.size()) return size_t{0};
    const size_t count =
        std::min<uint64_t>(size, bytes.size() - static_cast<size_t>(offset));
    memcpy(into, bytes.data() + offset, count);
    return count;
  };
  return {hostkit::JudgeHeader("f", bytes.size(), read, versionOnly), largest};
}

void Put(std::string* bytes, size_t at, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) {
    (*bytes)[at + i] = static_cast<char>(value >> (8 * i));
  }
}

// An ELF shared object of this program's class and machine: two PT_LOAD
// segments (0 to 0x200 and 0x200 to 0x300) and three section headers at
// 0x300.
struct Elf {
  bool wide = kOwn.elfClass == 2;
  size_t phoff = wide ? 0x20 : 0x1C, shoff = wide ? 0x28 : 0x20;
  size_t phentsize = wide ? 0x36 : 0x2A, phnum = wide ? 0x38 : 0x2C;
  size_t shentsize = wide ? 0x3A : 0x2E, shnum = wide ? 0x3C : 0x30;
  size_t entry = wide ? 56 : 32, section = wide ? 64 : 40;
  int word = wide ? 8 : 4;
  std::string bytes;

  Elf() {
    bytes.assign(0x300 + 3 * section, '\0');
    memcpy(bytes.data(),
           "\x7F"
           "ELF",
           4);
    // This platform's class; 32-bit where this platform is no ELF one.
    bytes[4] = static_cast<char>(wide ? 2 : 1);
    bytes[5] = 1;  // little-endian
    bytes[6] = 1;
    Put(&bytes, 16, 3, 2);  // ET_DYN
    Put(&bytes, 18, kOwn.machine, 2);
    Put(&bytes, phoff, wide ? 64 : 52, word);
    Put(&bytes, shoff, 0x300, word);
    Put(&bytes, phentsize, entry, 2);
    Put(&bytes, phnum, 2, 2);
    Put(&bytes, shentsize, section, 2);
    Put(&bytes, shnum, 3, 2);
    Put(&bytes, shnum + 2, 2, 2);  // e_shstrndx
    Load(0, 0, 0x200);
    Load(1, 0x200, 0x100);
  }
  // Program header `i`: a PT_LOAD of `size` file bytes at `at`.
  void Load(int i, uint64_t at, uint64_t size) {
    const size_t e = (wide ? 64 : 52) + i * entry;
    Put(&bytes, e, 1, 4);
    Put(&bytes, e + (wide ? 8 : 4), at, word);
    Put(&bytes, e + (wide ? 0x20 : 0x10), size, word);
  }
  uint64_t Most() const { return wide ? UINT64_MAX : UINT32_MAX; }
};

// A DLL of this program's machine: its PE header at 0x80, as MinGW-w64
// places it, and two sections
// whose raw data lie at 0x200 (0x200 bytes) and 0x400 (0x100 bytes).
struct Pe {
  size_t table = 0x80 + 24 + 0xE0;
  std::string bytes;

  Pe() {
    bytes.assign(0x500, '\0');
    memcpy(bytes.data(), "MZ", 2);
    Put(&bytes, 0x3C, 0x80, 4);
    memcpy(&bytes[0x80], "PE\0\0", 4);
    Put(&bytes, 0x84, kOwn.machine, 2);
    Put(&bytes, 0x86, 2, 2);       // NumberOfSections
    Put(&bytes, 0x94, 0xE0, 2);    // SizeOfOptionalHeader
    Put(&bytes, 0x96, 0x2102, 2);  // a DLL, executable, 32-bit
    Raw(0, 0x200, 0x200);
    Raw(1, 0x400, 0x100);
  }
  void Raw(int i, uint32_t at, uint32_t size) {
    Put(&bytes, table + 40 * i + 16, size, 4);
    Put(&bytes, table + 40 * i + 20, at, 4);
  }
};

// The largest read a sound judge makes: a header, or a table of 65535
// entries of the loader's size at most.
constexpr size_t kMostRead = 65535 * 56;

struct Case {
  const char* name;
  std::string bytes;
  const char* words;  // a part of the judge's words; "" for none at all
};

void Expect(const Case& c) {
  SCOPED_TRACE(c.name);
  const Judged judged = Judge(c.bytes);
  if (*c.words == '\0') {
    EXPECT_EQ(judged.words, "");
  } else {
    EXPECT_NE(judged.words.find(c.words), std::string::npos) << judged.words;
  }
  EXPECT_LE(judged.largestRead, kMostRead);
}

TEST(FileHeader, AnElfFileOfThisPlatform) {
  if (kOwn.pe) GTEST_SKIP() << "this platform's plugins are DLLs";
  std::vector<Case> cases;
  const auto with = [&](const char* name, auto change, const char* words) {
    Elf elf;
    change(&elf);
    cases.push_back({name, elf.bytes, words});
  };
  with(
      "sound", [](Elf*) {}, "");
  with(
      "program headers placed at the last offset there is",
      [](Elf* e) { Put(&e->bytes, e->phoff, e->Most() - 15, e->word); },
      "f is damaged: by its header's e_phoff, its program headers would end "
      "at byte ");
  with(
      "section headers placed at the last offset there is",
      [](Elf* e) { Put(&e->bytes, e->shoff, e->Most() - 15, e->word); },
      "f is damaged: by its header's e_shoff, its section headers would end "
      "at byte ");
  with(
      "a segment placed at the last offset there is",
      [](Elf* e) { e->Load(1, e->Most() - 15, 0x100); },
      "f is damaged: by its header's p_offset and p_filesz of program "
      "header 1, its segments would end at byte ");
  with(
      "a segment past the end by one byte",
      [](Elf* e) { e->Load(1, 0x200, e->bytes.size() - 0x200 + 1); },
      "f is cut short: ");
  // A count of 0 with section headers present: the count is in entry 0,
  // which must be there to be read.
  with(
      "cut inside section header 0, whose e_shnum is 0",
      [](Elf* e) {
        Put(&e->bytes, e->shnum, 0, 2);
        e->bytes.resize(0x300 + 10);
      },
      "f is cut short: ");
  with(
      "cut inside the last section header",
      [](Elf* e) { e->bytes.resize(0x300 + 2 * e->section + 10); },
      "f is cut short: ");
  with(
      "e_phentsize and e_phnum of 0xFFFF",
      [](Elf* e) {
        Put(&e->bytes, e->phentsize, 0xFFFF, 2);
        Put(&e->bytes, e->phnum, 0xFFFF, 2);
      },
      "f is cut short: ");
  with(
      "a segment of no file bytes that lies past the end",
      [](Elf* e) { e->Load(1, 0x100000, 0); }, "");
  with(
      "a segment that ends at byte 2^32, where any plugin file ends",
      [](Elf* e) { e->Load(1, 0xFFFFFF00u, 0x100); }, "f is cut short: ");
  for (const Case& c : cases) Expect(c);

  // A cut file is told with its size and what it needs.
  Elf cut;
  Put(&cut.bytes, cut.shnum, 0, 2);
  cut.bytes.resize(0x300 + 10);
  EXPECT_EQ(Judge(cut.bytes).words,
            "f is cut short: " + std::to_string(0x300 + 10) +
                " bytes, and its section headers need " +
                std::to_string(0x300 + cut.section));
}

TEST(FileHeader, ADllOfThisPlatform) {
  if (!kOwn.pe) GTEST_SKIP() << "this platform's plugins are ELF files";
  std::vector<Case> cases;
  const auto with = [&](const char* name, auto change, const char* words) {
    Pe pe;
    change(&pe);
    cases.push_back({name, pe.bytes, words});
  };
  with(
      "sound", [](Pe*) {}, "");
  with(
      "a section past the end by one byte",
      [](Pe* p) { p->Raw(1, 0x400, 0x101); },
      "f is cut short: 1280 bytes, and its sections need 1281");
  with(
      "a section of no raw data that lies past the end",
      [](Pe* p) { p->Raw(1, 0x100000, 0); }, "");
  with(
      "a section placed at the last offset there is",
      [](Pe* p) { p->Raw(1, 0xFFFFFFF0u, 0x100); },
      "f is damaged: by its header's PointerToRawData and SizeOfRawData of "
      "section 1, its sections would end at byte 4294967536");
  with(
      "a section that ends at byte 2^32, where any plugin file ends",
      [](Pe* p) { p->Raw(1, 0xFFFFFF00u, 0x100); },
      "f is cut short: 1280 bytes, and its sections need 4294967296");
  with(
      "more sections than the file holds headers for",
      [](Pe* p) { Put(&p->bytes, 0x86, 0xFFFF, 2); },
      "f is cut short: 1280 bytes, and its section headers need 2621776");
  with(
      "cut inside its section table",
      [](Pe* p) { p->bytes.resize(p->table + 50); },
      "f is cut short: 426 bytes, and its section headers need 456");
  for (const Case& c : cases) Expect(c);
}

// Judged the same on every platform, before the file's own platform is.
TEST(FileHeader, HeadersNoPlatformHas) {
  std::vector<Case> cases;
  for (const char elfClass : {'\0', '\3'}) {
    Elf elf;
    elf.bytes[4] = elfClass;
    cases.push_back({"an ELF class byte that is neither 1 nor 2", elf.bytes,
                     "which is no ELF file the inspector knows"});
  }
  const struct {
    uint16_t type;
    const char* words;
  } kTypes[] = {
      {1, "f is an ELF object file, not a shared object (a plugin file)"},
      {2, "f is an ELF program, not a shared object (a plugin file)"},
      {4, "f is an ELF file, not a shared object (a plugin file)"},
  };
  for (const auto& type : kTypes) {
    Elf elf;
    Put(&elf.bytes, 16, type.type, 2);
    cases.push_back({"an ELF file of another e_type", elf.bytes, type.words});
  }
  for (const char data : {'\0', '\2', '\3'}) {  // not ELFDATA2LSB
    Elf elf;
    elf.bytes[5] = data;
    cases.push_back({"an ELF data byte that is not 1 (little-endian)",
                     elf.bytes, ", not a plugin file"});
  }
  // An MS-DOS header whose e_lfanew points past the file's end: a DLL cut
  // short within its first bytes, or a damaged word.
  for (const size_t size : {64, 100, 151}) {  // MinGW-w64's: 64 to 151
    Pe cut;
    cut.bytes.resize(size);
    cases.push_back(
        {"a DLL cut before its PE header ends", cut.bytes, "is cut short: "});
    EXPECT_EQ(Judge(cut.bytes).words,
              "f is cut short: " + std::to_string(size) +
                  " bytes, and its PE header needs 152");
  }
  // Cut before its e_lfanew ends.
  for (const size_t size : {2, 63}) {
    Pe cut;
    cut.bytes.resize(size);
    EXPECT_EQ(Judge(cut.bytes).words,
              "f is cut short: " + std::to_string(size) +
                  " bytes, and its MS-DOS header needs 64");
  }
  cases.push_back({"the ELF magic alone",
                   std::string("\x7F"
                               "ELF",
                               4),
                   "f is an ELF file of class 0"});
  Pe program;  // executable, and no DLL
  Put(&program.bytes, 0x96, 0x0102, 2);
  cases.push_back({"a Windows program", program.bytes,
                   "f is a Windows program, not a DLL (a plugin file)"});
  Pe far;
  Put(&far.bytes, 0x3C, 0xFFFFFFF0u, 4);
  cases.push_back({"an e_lfanew past any file", far.bytes,
                   "f is damaged: by its header's e_lfanew, its PE header "
                   "would end at byte 4294967304, beyond any plugin file"});
  Pe dos;  // an MS-DOS program: no PE header where e_lfanew says
  memcpy(&dos.bytes[0x80], "NE", 2);
  cases.push_back({"an MS-DOS program", dos.bytes,
                   "f is an MS-DOS program, not a plugin file"});
  for (const Case& c : cases) Expect(c);
}

// A plugin file of each other platform of the bundle (its header alone)
// names that platform; only a Windows inspector reads another Windows
// platform's DLL, for its version alone.
TEST(FileHeader, AFileOfAnotherPlatform) {
  for (const Platform& other : kPlatforms) {
    if (other.pe == kOwn.pe && other.machine == kOwn.machine &&
        other.elfClass == kOwn.elfClass) {
      continue;
    }
    SCOPED_TRACE(other.what);
    std::string bytes;
    if (other.pe) {
      Pe pe;
      Put(&pe.bytes, 0x84, other.machine, 2);
      bytes = pe.bytes;
    } else {
      Elf elf;
      elf.bytes[4] = static_cast<char>(other.elfClass);
      Put(&elf.bytes, 18, other.machine, 2);
      bytes = elf.bytes.substr(0, other.elfClass == 1 ? 52 : 64);  // header
    }
    bool versionOnly = !(other.pe && kOwn.pe);
    const Judged judged = Judge(bytes, &versionOnly);
    EXPECT_NE(judged.words.find(std::string("this is ") + other.what),
              std::string::npos)
        << judged.words;
    EXPECT_EQ(versionOnly, other.pe && kOwn.pe);
  }
}

}  // namespace
