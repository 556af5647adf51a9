// A host of our own for the plugin: it answers the plugin's name lookups,
// records everything the plugin asks and registers, and builds strings.
// The inspector and the tests share it; declaration.h reads the records it
// keeps and call.h calls their entries.
#pragma once

#include <stdint.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/plugin_abi.h"

namespace hostkit {

// What the plugin did to the host, in the order it did it.
struct Event {
  enum Kind { kLookup, kVersion, kRegisterMethod, kRegisterClass } kind;
  std::string name;                          // kLookup: the name asked for
  HostInteger version = 0;                   // kVersion
  const MethodRecord* method = nullptr;      // kRegisterMethod
  const ClassRecord* classRecord = nullptr;  // kRegisterClass
};

// One host at a time: the resolver and the builder are plain C entries, so
// constructing a RecordingHost makes it the one they report to.
class RecordingHost {
 public:
  // What the string builder keeps of the strings it builds.
  enum class Strings {
    kKeepAll,  // every string, with a distinct handle each: builtStrings
    // Only each thread's latest string, in storage of that thread's own:
    // safe from many threads at once, and no allocation once the storage
    // has grown to the longest string. Handles are then reused.
    kLatestPerThread,
  };

  // Entries left out answer null to the resolver.
  explicit RecordingHost(std::set<std::string> leftOutEntries = {},
                         Strings keep = Strings::kKeepAll);
  ~RecordingHost();
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;

  static HostFunction LOCALEINFO_CALL Resolve(const char* name);

  std::vector<Event> events;
  std::vector<std::string> builtStrings;  // each builder call's bytes
  const std::set<std::string> leftOut;
  const Strings strings;

  // The names looked up, the global functions and the classes registered,
  // each in order: views of the events.
  std::vector<std::string> Lookups() const;
  std::vector<const MethodRecord*> Globals() const;
  std::vector<const ClassRecord*> Classes() const;

  // The bytes of a string this host built; "" for nil. With
  // kLatestPerThread, only the calling thread's latest string.
  std::string Text(HostString handle) const;
  // The same without a copy: valid until this host builds another string
  // (on this thread, with kLatestPerThread).
  std::string_view View(HostString handle) const;
  // The handle the builder returned for builtStrings[index].
  static HostString HandleOf(size_t index);
  // Whether the handle is nil or a string this host built (with
  // kLatestPerThread, the calling thread's latest). Text and View accept
  // nothing else.
  bool Owns(HostString handle) const;

  int builderCalls() const { return static_cast<int>(builtStrings.size()); }

 private:
  static RecordingHost* current_;
  static void LOCALEINFO_CALL RegisterVersion(HostInteger version);
  static HostString LOCALEINFO_CALL BuildString(const char* bytes,
                                                HostInteger length);
  static void LOCALEINFO_CALL RegisterMethod(const MethodRecord* record);
  static void LOCALEINFO_CALL RegisterClass(const ClassRecord* record);
};

}  // namespace hostkit
