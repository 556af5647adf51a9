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
// With `nils`, also each call whose answer is nil, as the platform's is,
// because the platform's text is longer than the method's buffer holds:
// "DayNameAbbrev(1): nil (the platform's text is 12 bytes; this method
// holds 9)". With `notes`, each answer that is the platform's though the
// platform's own word for it differs, and why: "LocationDlsFlag: the C
// library says isdst=1: ...".
std::vector<std::string> CheckAnswers(
    const RecordingHost& host, std::vector<std::string>* nils = nullptr,
    std::vector<std::string>* notes = nullptr);

// Why the platform's own answer to a LocaleInfo method's call is nil, when
// it is because its text is longer than the method's buffer holds: "the
// platform's text is 12 bytes; this method holds 9". Empty otherwise, and
// for a call the check has no case of.
std::string NilReason(const std::string& method,
                      const std::vector<Value>& arguments);

// The arguments a global function is called with: a value of each declared
// parameter type far from anything a real call passes, which every global
// function answers with its type's zero value all the same.
std::vector<Value> GlobalArguments(const Signature& signature);

}  // namespace hostkit
