// A host of our own for the plugin: it answers the plugin's name lookups,
// records everything the plugin asks and registers, builds strings, and
// calls the registered entries. The inspector and the tests share it.
#pragma once

#include <stdint.h>

#include <optional>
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
  explicit RecordingHost(std::set<std::string> leftOut = {},
                         Strings strings = Strings::kKeepAll);
  ~RecordingHost();
  RecordingHost(const RecordingHost&) = delete;
  RecordingHost& operator=(const RecordingHost&) = delete;

  static HostFunction LOCALEINFO_CALL Resolve(const char* name);

  std::vector<Event> events;
  std::vector<std::string> names;         // every lookup, in order
  std::vector<std::string> builtStrings;  // each builder call's bytes
  const std::set<std::string> leftOut;
  const Strings strings;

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

// A value crossing the boundary, tagged by the host type that declares it.
struct Value {
  enum Type { kString, kInteger, kBoolean, kDouble, kColor } type;
  HostString string = nullptr;
  HostInteger integer = 0;
  HostBoolean boolean = 0;
  HostDouble number = 0.0;
  HostColor color = 0;
};

// The parts of a declaration such as "DayName(dayNumber as Integer) as
// String": the name, the parameter types and the result type.
struct Signature {
  std::string name;
  std::vector<Value::Type> parameters;
  Value::Type result;
};

// False when the text (which may be null) is not a declaration.
bool ParseDeclaration(const char* declaration, Signature* signature);

// Whether this host can pass the signature's parameters: none, one Integer
// or Boolean, two Integers, or a Double and an Integer.
bool Callable(const Signature& signature);

// The class's method declared under this name, or null.
const MethodRecord* FindMethod(const ClassRecord& classRecord,
                               const std::string& name);

// Calls a registered entry with the arguments its declaration names. A
// class method gets a null object reference first, which no method reads.
// Nullopt, and no call, when the record has no entry, its declaration does
// not parse, this host cannot pass its parameters, or the arguments do not
// match them.
std::optional<Value> TryCallEntry(const MethodRecord& record, bool classMethod,
                                  const std::vector<Value>& arguments);
// The same for a record the caller knows to be callable: stops the process
// when it is not.
Value CallEntry(const MethodRecord& record, bool classMethod,
                const std::vector<Value>& arguments);

}  // namespace hostkit
