// Proving a loaded plugin on this machine: every global function and every
// LocaleInfo method called with the arguments the end-to-end tests use, each
// answer held against the platform's own answer to the same question made
// directly in this process.
#pragma once

#include <string>
#include <vector>

#include "tools/hostkit/recording_host.h"

namespace hostkit {

// The calls whose answers differ from the platform's, one line each ("no
// class LocaleInfo" and the like when a record is missing); empty when the
// plugin the host was entered by answers as the platform does.
std::vector<std::string> CheckAnswers(const RecordingHost& host);

}  // namespace hostkit
