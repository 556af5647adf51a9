/*
 * Plays the host to a plugin: Resolve hands out entries by name, and those entries, being plain
 * functions with no object parameter, reach the RecordingHost through the static current_. A
 * RecordingHost must therefore exist before any of them is called. Lookups and registrations go
 * into one event list in call order, which the query methods filter by kind. Built strings are
 * kept either in a growing list with numeric handles or in one buffer per thread, and View turns a
 * handle back into bytes under either scheme.
 */
#include "tools/hostkit/recording_host.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace hostkit {

RecordingHost* RecordingHost::current_ = nullptr;

namespace {
// Each thread's latest string. Plain bytes with no destructor: MinGW's
// per-thread objects with destructors can be torn down wrongly when a
// thread ends.
struct LatestString {
  // The bytes carry no terminator, so the length is the one mark of where the string ends.
  size_t length;
  char bytes[4096];
};
thread_local LatestString tLatestString;
}  // namespace

RecordingHost::RecordingHost(std::set<std::string> leftOutEntries, Strings keep)
    : leftOut(std::move(leftOutEntries)), strings(keep) {
  current_ = this;
}

RecordingHost::~RecordingHost() {
  // Destroying an older host leaves a newer one current. Once the newer one goes, nothing is
  // current, even if the older still exists.
  if (current_ == this) current_ = nullptr;
}

HostFunction LOCALEINFO_CALL RecordingHost::Resolve(const char* name) {
  RecordingHost& host = *current_;
  // Recorded before the name is judged, so names answered with null appear among the lookups too.
  host.events.push_back(Event{Event::kLookup, name});
  if (host.leftOut.count(name)) return nullptr;
  if (!strcmp(name, "RegisterPluginVersion")) {
    return reinterpret_cast<HostFunction>(&RegisterVersion);
  }
  if (!strcmp(name, "REALBuildString")) {
    return reinterpret_cast<HostFunction>(&BuildString);
  }
  if (!strcmp(name, "PluginRegisterMethod")) {
    return reinterpret_cast<HostFunction>(&RegisterMethod);
  }
  if (!strcmp(name, "PluginRegisterClass")) {
    return reinterpret_cast<HostFunction>(&RegisterClass);
  }
  return nullptr;
}

void LOCALEINFO_CALL RecordingHost::RegisterVersion(HostInteger version) {
  Event event{Event::kVersion, {}};
  event.version = version;
  current_->events.push_back(event);
}

HostString LOCALEINFO_CALL RecordingHost::BuildString(const char* bytes,
                                                      HostInteger length) {
  if (current_->strings == Strings::kLatestPerThread) {
    // A negative length becomes a huge size_t here, so this one test refuses it as well. Exactly
    // 4096 bytes still fit.
    if (static_cast<size_t>(length) > sizeof tLatestString.bytes) {
      (void)fprintf(stderr,
                    "a string of %d bytes is more than this host keeps\n",
                    length);
      abort();
    }
    memcpy(tLatestString.bytes, bytes, static_cast<size_t>(length));
    tLatestString.length = static_cast<size_t>(length);
    // Every string built on this thread gets this same address, so a handle kept from an earlier
    // call now reads as the latest string.
    return reinterpret_cast<HostString>(&tLatestString);
  }
  std::vector<std::string>& built = current_->builtStrings;
  built.emplace_back(bytes, static_cast<size_t>(length));
  return HandleOf(built.size() - 1);
}

void LOCALEINFO_CALL RecordingHost::RegisterMethod(const MethodRecord* record) {
  Event event{Event::kRegisterMethod, {}};
  // Only the pointer is kept: the record must stay in memory, with its plugin loaded, for as long
  // as the event is read through.
  event.method = record;
  current_->events.push_back(event);
}

void LOCALEINFO_CALL RecordingHost::RegisterClass(const ClassRecord* record) {
  Event event{Event::kRegisterClass, {}};
  event.classRecord = record;
  current_->events.push_back(event);
}

std::vector<std::string> RecordingHost::Lookups() const {
  std::vector<std::string> names;
  for (const Event& event : events) {
    if (event.kind == Event::kLookup) names.push_back(event.name);
  }
  return names;
}

std::vector<const MethodRecord*> RecordingHost::Globals() const {
  std::vector<const MethodRecord*> records;
  for (const Event& event : events) {
    if (event.kind == Event::kRegisterMethod) records.push_back(event.method);
  }
  return records;
}

std::vector<const ClassRecord*> RecordingHost::Classes() const {
  std::vector<const ClassRecord*> records;
  for (const Event& event : events) {
    if (event.kind == Event::kRegisterClass) {
      records.push_back(event.classRecord);
    }
  }
  return records;
}

// Index 0 gives 16 and index 1 gives 32; adding one keeps the first string apart from nil.
HostString RecordingHost::HandleOf(size_t index) {
  // Distinct, non-null and never a real address: a handle only this host
  // can turn back into its bytes.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return reinterpret_cast<HostString>((index + 1) * 16);
}

std::string RecordingHost::Text(HostString handle) const {
  return std::string(View(handle));
}

bool RecordingHost::Owns(HostString handle) const {
  if (!handle) return true;
  if (strings == Strings::kLatestPerThread) {
    return handle == reinterpret_cast<HostString>(&tLatestString);
  }
  const uintptr_t word = reinterpret_cast<uintptr_t>(handle);
  // Undoes HandleOf: 48 / 16 - 1 is index 2, valid once three strings are built. A word below 16
  // wraps to the largest size_t, which the tests below refuse.
  const size_t index = word / 16 - 1;
  return word % 16 == 0 && word >= 16 && index < builtStrings.size();
}

std::string_view RecordingHost::View(HostString handle) const {
  if (!handle) return {};
  // Owns also proves the index used at the end to be in bounds. A foreign handle ends the process
  // instead of yielding made-up text.
  if (!Owns(handle)) {
    (void)fprintf(stderr, "not a string of this host: %p\n",
                  static_cast<void*>(handle));
    abort();
  }
  if (strings == Strings::kLatestPerThread) {
    return std::string_view(tLatestString.bytes, tLatestString.length);
  }
  // The view points into the stored string. Building another can reallocate the vector, and a
  // short string's bytes may move with it.
  return builtStrings[reinterpret_cast<uintptr_t>(handle) / 16 - 1];
}

}  // namespace hostkit
