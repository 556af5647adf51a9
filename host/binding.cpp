// The plugin's calls out to the host: the resolver it was given, the
// host entries it looks up, and the order it registers in.
#include "host/binding.h"

#include "host/slots.h"

namespace host {

Slots gSlots = {};

namespace {

constexpr char kRegisterPluginVersion[] = "RegisterPluginVersion";
constexpr char kBuildString[] = "REALBuildString";
constexpr char kRegisterMethod[] = "PluginRegisterMethod";
constexpr char kRegisterClass[] = "PluginRegisterClass";

template <typename Entry>
Entry Resolve(const char* name) {
  const HostResolver resolver = gSlots.resolver;
  return resolver ? reinterpret_cast<Entry>(resolver(name)) : nullptr;
}

// A cached host entry: looked up while its slot is still null, then reused.
// Null means the host has no such entry, and the caller skips the call.
template <typename Entry>
Entry Cached(Entry& slot, const char* name) {
  if (!slot) slot = Resolve<Entry>(name);
  return slot;
}

}  // namespace

BuildStringEntry StringBuilder() { return gSlots.stringBuilder; }

void Connect(HostResolver resolver) {
  gSlots.resolver = resolver;
  // The version goes first, before any registration, and is not cached.
  if (const auto announce =
          Resolve<RegisterPluginVersionEntry>(kRegisterPluginVersion)) {
    announce(LOCALEINFO_PLUGIN_VERSION);
  }
}

void RegisterLocalePlugin(const MethodRecord* const* globals,
                          size_t globalCount, const ClassRecord* classRecord) {
  gSlots.stringBuilder = Resolve<BuildStringEntry>(kBuildString);
  for (size_t i = 0; i < globalCount; ++i) {
    if (const auto registerMethod =
            Cached(gSlots.registerMethod, kRegisterMethod)) {
      registerMethod(globals[i]);
    }
  }
  if (const auto registerClass = Cached(gSlots.registerClass, kRegisterClass)) {
    registerClass(classRecord);
  }
}

}  // namespace host
