// What a plugin file's headers say, read before the loader is handed the
// file: the judge of its format, platform and length, and the ELF reader of
// its read-only data. Both read through a Reader, which each platform's
// loader makes from the file it opened.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <string>

namespace hostkit {

// Reads up to `size` bytes at `offset` of an open file; the count read.
using Reader = std::function<size_t(uint64_t offset, void* into, size_t size)>;

// The little-endian words of a header.
inline uint16_t Word16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t Word32(const unsigned char* p) {
  return Word16(p) | static_cast<uint32_t>(Word16(p + 2)) << 16;
}
inline uint64_t Word64(const unsigned char* p) {
  return Word32(p) | static_cast<uint64_t>(Word32(p + 4)) << 32;
}

// The platform a file's first bytes name, or why they name none, as
// LookAtFile words it for the file at `path` of `size` bytes; for a file of
// this program's platform, whether it holds all the loader maps. Empty when
// the file is a plugin file of this platform, whole. With `versionOnly`,
// also whether the file is a DLL of another platform of the bundle while
// this program is a Windows one: its version resource is read without
// loading it, though nothing else is.
std::string JudgeHeader(const std::string& path, uint64_t size,
                        const Reader& read, bool* versionOnly = nullptr);

// The bytes of an ELF file's read-only data section, where the version text
// is: the section headers are read, then that section alone, so the file's
// size never decides what is read. Empty for any other file.
std::string ReadOnlyData(const Reader& read);

}  // namespace hostkit
