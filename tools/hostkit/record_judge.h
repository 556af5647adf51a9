// The judge of the records a loaded plugin registers, by the address
// ranges of its image: the loader's (PluginFile), or any laid out by hand.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "host/plugin_abi.h"

namespace hostkit {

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

}  // namespace hostkit
