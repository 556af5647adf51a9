// What the host binding offers the rest of the plugin: the connection and
// registration routines the entry runs, and read access to the host's
// string builder.
#pragma once

#include <stddef.h>

#include "host/plugin_abi.h"

namespace host {

// The host's "REALBuildString", or null when the host has none. Known once
// the entry call has run; methods only read it.
BuildStringEntry StringBuilder();

// Keeps the host's resolver and announces the plugin version to the host.
// Run by the entry only, before anything else.
void Connect(HostResolver resolver);

// Fetches the string builder, then registers each global function in the
// order given, then the class. Run by the entry only.
void RegisterLocalePlugin(const MethodRecord* const* globals,
                          size_t globalCount, const ClassRecord* classRecord);

}  // namespace host
