// The binary interface between the host and this plugin: the resolver, the
// host's values, and the registration records. Everything here crosses the
// boundary, so every type has a fixed width and every function pointer the
// platform's default C calling convention. It compiles as C11 and as C++17.
//
// Threads: the host calls REALPluginMain once, on a thread of its choosing,
// and the plugin calls the host's registration entries only inside that
// call, on that thread. After it returns, any host thread may call any
// method at any time, many at once; a method calls the host's string builder
// on the thread that called the method.
#pragma once

#include <stddef.h>
#include <stdint.h>

// cdecl on 32-bit x86 Windows, where a build could otherwise drift to another
// convention; the one C convention elsewhere.
#if defined(_WIN32) && defined(__i386__)
#define LOCALEINFO_CALL __cdecl
#else
#define LOCALEINFO_CALL
#endif

// 32-bit ARM Linux hosts (armhf) use the AAPCS hard-float variant: Double
// arguments and results travel in VFP registers. A soft-float build would
// pass them in core registers and misread every one.
#if defined(__arm__) && !defined(_WIN32) && !defined(__ARM_PCS_VFP)
#error "32-bit ARM builds must use the hard-float calling convention"
#endif

#if defined(_WIN32)
#define LOCALEINFO_EXPORT __declspec(dllexport)
#else
#define LOCALEINFO_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Host value representations, for parameters and results alike.
typedef int32_t HostInteger;  // 32-bit signed
typedef uint8_t HostBoolean;  // one byte: 1 true, 0 false
typedef double HostDouble;    // IEEE 754 binary64
typedef uint32_t HostColor;   // 32-bit colour value

// A string object owned by the host. Only the host's string builder makes
// one; null is the nil (empty) string. The plugin hands every one it gets
// back to the host as a method result and never releases or keeps it.
typedef struct HostStringObject* HostString;

// The host object a class method is called on. Opaque; no method uses it.
typedef struct HostObjectData* HostObject;

// Any host or plugin entry, as stored in a record or returned by the
// resolver. Cast to the entry's real type before calling it.
typedef void(LOCALEINFO_CALL* HostFunction)(void);

// The host's name-to-entry lookup: takes the entry's name as NUL-terminated
// text, returns its address or null when the host has no such entry. Called
// only inside REALPluginMain, on its thread; the plugin keeps what it finds.
typedef HostFunction(LOCALEINFO_CALL* HostResolver)(const char* name);

// The host entries this plugin calls, under the names in the comments.
// "RegisterPluginVersion": announces the plugin-interface version. Called
// once, inside REALPluginMain, before anything is registered.
typedef void(LOCALEINFO_CALL* RegisterPluginVersionEntry)(HostInteger version);
// "REALBuildString": makes a host string from exactly `length` bytes at
// `bytes` (no terminator needed) and has copied them when it returns. Called
// from inside a method, on the thread that called it, by any number of
// threads at once: the host's builder must allow that.
typedef HostString(LOCALEINFO_CALL* BuildStringEntry)(const char* bytes,
                                                      HostInteger length);

// Registers one method: a global function, or one entry of a class's method
// table. Static, never modified, and valid for the life of the process, so
// the host may keep the address. Its entry may be called from any thread,
// at any time after REALPluginMain has returned, and concurrently.
typedef struct MethodRecord {
  HostFunction entry;       // mandatory: what the host calls for the method
  HostFunction setter;      // always null in this plugin
  const char* declaration;  // NUL-terminated "Name(params) as Type"
} MethodRecord;

struct ClassRecord;
// "PluginRegisterMethod": registers one global function. Called inside
// REALPluginMain, on its thread, once for each global function.
typedef void(LOCALEINFO_CALL* RegisterMethodEntry)(const MethodRecord* record);
// "PluginRegisterClass": registers one class. Called inside REALPluginMain,
// on its thread, after the global functions.
typedef void(LOCALEINFO_CALL* RegisterClassEntry)(
    const struct ClassRecord* record);

// Registers one class. Address words are pointer-wide, the others 32-bit
// integers; on 32-bit builds that is eighteen 32-bit words. Static, never
// modified, valid for the life of the process.
typedef struct ClassRecord {
  HostInteger version;               // 1: plugin-interface version
  const char* name;                  // 2: class name
  const char* superName;             // 3: super class name, null for none
  HostInteger dataSize;              // 4: bytes the host keeps per object
  HostInteger reserved;              // 5: the host's; 0
  HostFunction constructor;          // 6: null for none
  HostFunction destructor;           // 7: null for none
  const void* properties;            // 8: property table
  HostInteger propertyCount;         // 9
  const MethodRecord* methods;       // 10: method table
  HostInteger methodCount;           // 11
  const void* events;                // 12: event table
  HostInteger eventCount;            // 13
  const void* eventInstances;        // 14: event-instance table
  HostInteger eventInstanceCount;    // 15
  const char* interfaces;            // 16: interface list text
  const void* bindDescriptions;      // 17: bind-description table
  HostInteger bindDescriptionCount;  // 18
} ClassRecord;

// The plugin's only export. The host calls it once, after loading the
// plugin and before any method, from any one thread; it returns when every
// record is registered.
LOCALEINFO_EXPORT void LOCALEINFO_CALL REALPluginMain(HostResolver resolver);

#ifdef __cplusplus
}  // extern "C"
#endif

#define LOCALEINFO_PLUGIN_VERSION 5

#ifdef __cplusplus
// A function's address as a record's entry word. A cast in the initializer,
// not a function call, so that record tables stay constant-initialized data
// and nothing runs at load to fill them.
#define LOCALEINFO_ENTRY(function) reinterpret_cast<HostFunction>(&(function))
#endif

// The records' layouts, checked wherever the header is compiled, in C as in
// C++.
#ifdef __cplusplus
#define LOCALEINFO_STATIC_ASSERT(condition, message) \
  static_assert(condition, message)
#else
#define LOCALEINFO_STATIC_ASSERT(condition, message) \
  _Static_assert(condition, message)
#endif
#if UINTPTR_MAX == 0xFFFFFFFFu
LOCALEINFO_STATIC_ASSERT(sizeof(MethodRecord) == 12,
                         "MethodRecord is three words");
LOCALEINFO_STATIC_ASSERT(sizeof(ClassRecord) == 72,
                         "ClassRecord is eighteen words");
LOCALEINFO_STATIC_ASSERT(offsetof(ClassRecord, methods) == 36,
                         "method table is word 10");
LOCALEINFO_STATIC_ASSERT(offsetof(ClassRecord, bindDescriptionCount) == 68,
                         "bind-description count is word 18");
#elif UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
// Address words pointer-wide, integer words 32-bit with their natural
// alignment: the natural C layout of every 64-bit build (x64, arm64 and
// ARM64 Windows alike).
LOCALEINFO_STATIC_ASSERT(sizeof(MethodRecord) == 24,
                         "MethodRecord is three addresses");
LOCALEINFO_STATIC_ASSERT(sizeof(ClassRecord) == 136,
                         "ClassRecord with 64-bit addresses");
LOCALEINFO_STATIC_ASSERT(offsetof(ClassRecord, methods) == 64, "method table");
#endif
// One of the two layouts above is checked on every build: a build whose
// headers left UINTPTR_MAX undefined would have skipped both.
LOCALEINFO_STATIC_ASSERT(UINTPTR_MAX == 0xFFFFFFFFu ||
                             UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu,
                         "the record layouts are known for 32- and 64-bit "
                         "addresses");
