// What the inspector says of its own use: --help, and the usage line after
// an argument it does not understand.
#pragma once

#include <string>

namespace inspect {

// The problem and the usage line on standard error: exit status 2.
int Usage(const std::string& problem);

// The help text on standard output, naming the plugin the inspector loads
// by default: exit status 0.
int Help(const std::string& defaultPath);

}  // namespace inspect
