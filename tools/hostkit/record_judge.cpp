/*
 * Judges plugin records by testing their pointers against the image's address ranges, and returns
 * a phrase for the first fault found or an empty string. A judge handed a pointer tests the
 * record's own bytes before it reads a field, and a text before anything reads it, so the order of
 * the checks matters. MethodTableFault takes a reference and reads it at once, so ClassFault has
 * to accept the class record first. MethodFault then judges the records of that table one at a
 * time.
 */
#include "tools/hostkit/record_judge.h"

#include <string.h>

#include <algorithm>

#include "tools/hostkit/declaration.h"
#include "tools/hostkit/text.h"

namespace hostkit {

bool Image::Holds(const void* address, size_t size, size_t alignment,
                  bool code) const {
  // Ranges are not joined: bytes that straddle two adjacent ranges are refused even when both are
  // readable.
  const auto at = reinterpret_cast<uintptr_t>(address);
  if (alignment > 1 && at % alignment != 0) return false;
  return std::any_of(ranges_.begin(), ranges_.end(), [&](const Range& range) {
    // The size is compared with the room left, not added to the address, so a huge size cannot
    // wrap around. In [0x1000, 0x2000), address 0x1FF8 leaves 8 bytes: size 8 passes and size 9
    // fails.
    return at >= range.start && at < range.end && size <= range.end - at &&
           range.readable && (range.executable || !code);
  });
}

bool Image::HoldsText(const char* text) const {
  const auto at = reinterpret_cast<uintptr_t>(text);
  for (const Range& range : ranges_) {
    if (at >= range.start && at < range.end && range.readable) {
      // The search stops at the end of the range, so a text that runs on into the next range
      // counts as unterminated.
      return memchr(text, 0, range.end - at) != nullptr;
    }
  }
  return false;
}

namespace {

bool HoldsCode(const Image& plugin, HostFunction entry) {
  // A code address says nothing of the function's length, so one byte in an executable range is
  // all that is asked, at any alignment.
  return plugin.Holds(reinterpret_cast<const void*>(entry), 1, 1, true);
}

// A table of `count` records, each at least one pointer wide.
std::string TableFault(const Image& plugin, const char* what, const void* table,
                       HostInteger count) {
  if (count < 0) {
    return std::string("a ") + what + " count of " + std::to_string(count);
  }
  // A count of zero passes whatever the pointer is, so an empty table may be null.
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
  // Parsing waits until HoldsText has found the terminator, as the parser is given no length.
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
  // The texts and entries of a class are optional: null passes, and other pointers must lie in the
  // image.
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
  // The four tables are all judged before the loop starts; the order here decides which fault is
  // reported when several have one.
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
  // The count is positive here, so the cast keeps its value. The division comes first because the
  // product below could wrap where size_t is 32 bits, and a small wrapped size would pass Holds.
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
