// A host kit for test programs built with no C or C++ runtime, as on ARM64
// Windows, where no C++ runtime can be had: the plugin loaded from its file
// and entered with a recording host, its records read and called, and the
// results written to standard output. Freestanding C++: fixed buffers,
// templates and the Win32 API (KERNEL32 and ADVAPI32) only, and nothing
// variadic, so that no call hands a C library a va_list.
//
// Each program defines ProgramMain; the kit's entry point (Start) runs it
// and exits with its status.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "host/plugin_abi.h"
#include "tools/hostkit/value.h"

int ProgramMain();

namespace bare {

// Output.

// One line of output, built up and then written to standard output whole.
class Line {
 public:
  Line& operator<<(const char* text);
  Line& operator<<(int64_t number);  // in decimal
  Line& Hex(uint32_t number);        // 0x and HexDigits
  Line& HexDigits(uint32_t number);  // eight, upper case
  // The bytes in double quotes, each as the inspector shows it, and their
  // count: "f\xE9vrier" (7 bytes).
  Line& Quoted(const char* bytes, int64_t length);
  Line& Real(double number);        // to nine decimal places, zeros trimmed
  Line& Wide(const wchar_t* text);  // ASCII as it is, any other unit as ?
  void Print();

 private:
  void Put(char c);
  // cppcheck-suppress uninitMemberVarPrivate ; written before it is read
  char bytes_[1024];
  int length_ = 0;
};

// The program's checks: each counted, and a failed one named on a line
// that starts with "FAIL ".
class Tally {
 public:
  // Counts one check; false when it failed. (Here, so that a reader of a
  // caller sees that a failed check goes the failure's way.)
  bool Check(bool passed) {
    ++(passed ? passed_ : failed_);
    return passed;
  }
  // A failure's line, to be completed and printed by the caller.
  static Line Failure();
  // Prints the closing line, "PROGRAM: N passed, M failed", and returns
  // the exit status: 0 only when every check passed and at least one ran.
  int Finish(const char* program) const;

 private:
  int64_t passed_ = 0;
  int64_t failed_ = 0;
};

// The plugin and the recording host.

// What the plugin did to the host while it was entered, in order.
struct Event {
  enum Kind { kLookup, kVersion, kRegisterMethod, kRegisterClass } kind;
  char name[64];  // kLookup: the name asked for (truncated)
  HostInteger version;
  const MethodRecord* method;
  const ClassRecord* classRecord;
};
struct Recording {
  Event events[64];
  int count;  // events recorded; more than fit are counted, not kept
  int classCount;
  const ClassRecord* firstClass;
};
const Recording& Recorded();

// Loads the plugin named by the program's first argument, or LocaleInfo.dll
// beside the program, and calls its REALPluginMain with the recording
// host. False, with a failure printed, when it cannot.
bool LoadAndEnter(Tally* tally);
// The same, then the first class the plugin registered; null, with a
// failure printed, when it cannot load or registers none.
const ClassRecord* LoadAndEnterForClass(Tally* tally);

// The string builder keeps each thread's latest string only, in storage of
// that thread's own, so any number of threads may call methods at once.
// A string answer is read back by its handle; a handle is the calling
// thread's latest string only if the builder made it since the thread last
// called Forget.
struct Built {
  const char* bytes;  // the first min(length, kBuiltRoom) bytes
  int64_t length;     // as the plugin passed it
};
constexpr int kBuiltRoom = 4096;
void Forget();
bool Owns(HostString handle);     // nil or this thread's latest string
Built TextOf(HostString handle);  // {nullptr, 0} for nil; owned handles only
int64_t BuilderCalls();           // on every thread, since the entry

// Records and calls.

using hostkit::Value;

// The parts of a declaration "Name(a as Integer, b as Double) as String"
// (no parameter list, or an empty one, for none).
struct Signature {
  char name[48];
  int parameterCount;
  Value::Type parameters[4];
  Value::Type result;
};
bool Parse(const char* declaration, Signature* signature);

// The class's method declared under this name, or null.
const MethodRecord* FindMethod(const ClassRecord& c, const char* name);

// Calls the record's entry with the arguments its declaration names (a
// class method gets a null object reference first), for the shapes of
// tools/hostkit/call_shapes.h. False, and no call, for any other shape or
// arguments of other types.
bool Call(const MethodRecord& record, bool classMethod, const Value* arguments,
          int count, Value* result);

// The answer as the check shows it: a string Quoted (nil, or a handle the
// host does not own, by name), any other value by its type.
void Show(Line& line, const Value& value);
// The call as a program writes it: DayName(1), UserName(True), GetDateTime.
void ShowCall(Line& line, const char* name, const Value* arguments, int count);

// The process.

// The environment variable's value, NUL-terminated; false when it is unset
// or longer than the room.
bool Environment(const char* name, char* value, int room);
// A number written in decimal, or in hexadecimal after 0x, with an
// optional sign.
bool ParseNumber(const char* text, int64_t* number);

}  // namespace bare
