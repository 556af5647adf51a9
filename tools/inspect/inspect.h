// What the inspector's units share: what the command line asks for, the
// time bound it may set, and the two ends of an inspection.
#pragma once

#include <string>
#include <vector>

namespace inspect {

// What the arguments ask for: the file's facts as text or as JSON, its
// answers checked, or its version; or no inspection at all, this program's
// help or a usage error.
enum class Mode { kText, kJson, kCheck, kVersion, kHelp, kUsage };

// How long the plugin may take, loaded and called, unless --timeout says.
constexpr unsigned kDefaultSeconds = 20;
constexpr unsigned kMostSeconds = 86400;

// The inspector, given its arguments as UTF-8 on Windows and as bytes
// elsewhere: its exit status.
int Inspect(const std::vector<std::string>& arguments);

// The inspection itself, in the process the inspector supervises: the
// arguments are sound.
int InspectHere(const std::vector<std::string>& arguments);

}  // namespace inspect
