/*
 * Returns the bytes of an ELF file's .rodata section, read through the caller's Reader: the file
 * header locates the section table, the names section gives each entry its name, and the first
 * match is read out. It takes little-endian files of either word size; a header it cannot follow,
 * or a file with no such section, gives an empty string.
 */
#include <string.h>

#include "tools/hostkit/file_header.h"

namespace hostkit {

std::string ReadOnlyData(const Reader& read) {
  unsigned char header[64] = {};
  if (read(0, header, sizeof header) != sizeof header ||
      memcmp(header,
             "\x7F"
             "ELF",
             4) != 0 ||
      header[5] != 1) {
    return {};
  }
  const bool wide = header[4] == 2;
  const uint64_t tableAt = wide ? Word64(header + 0x28) : Word32(header + 0x20);
  const size_t entrySize = Word16(header + (wide ? 0x3A : 0x2E));
  const size_t count = Word16(header + (wide ? 0x3C : 0x30));
  const size_t namesIndex = Word16(header + (wide ? 0x3E : 0x32));
  // The exact entry size keeps the field offsets below inside each entry, and the index check
  // keeps section(namesIndex) inside the table.
  if (entrySize != (wide ? 64u : 40u) || count == 0 || namesIndex >= count) {
    return {};
  }
  std::string table(entrySize * count, '\0');
  if (read(tableAt, table.data(), table.size()) != table.size()) return {};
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
    // A short read trims the string to the bytes that came.
    bytes.resize(read(s.offset, bytes.data(), bytes.size()));
    return bytes;
  };
  const std::string names = contents(section(namesIndex), 1 << 20);
  for (size_t i = 0; i < count; ++i) {
    const Section s = section(i);
    // The bound keeps a name offset beyond the names out of strcmp; c_str()'s closing null ends a
    // name that runs to the section's end.
    if (s.name < names.size() && !strcmp(names.c_str() + s.name, ".rodata")) {
      return contents(s, 16 << 20);
    }
  }
  return {};
}

}  // namespace hostkit
