// Proving a loaded plugin on this machine: every global function and every
// LocaleInfo method called with the arguments the end-to-end tests use, each
// answer held against the platform's own answer to the same question made
// directly in this process.
#pragma once

#include <string>
#include <vector>

#include "tools/hostkit/declaration.h"
#include "tools/hostkit/recording_host.h"

namespace hostkit {

// The calls whose answers differ from the platform's, one line each ("no
// class LocaleInfo" and the like when a record is missing); empty when the
// plugin the host was entered by answers as the platform does.
std::vector<std::string> CheckAnswers(const RecordingHost& host);

// The arguments a global function is called with: a value of each declared
// parameter type far from anything a real call passes, which every global
// function answers with its type's zero value all the same.
std::vector<Value> GlobalArguments(const Signature& signature);

}  // namespace hostkit
