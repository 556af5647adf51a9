// Calling a registered entry with the arguments its declaration names, for
// the parameter shapes this host can pass.
#pragma once

#include <optional>
#include <vector>

#include "host/plugin_abi.h"
#include "tools/hostkit/declaration.h"

namespace hostkit {

// Whether this host can pass the signature's parameters: none, one Integer
// or Boolean, two Integers, or a Double and an Integer.
bool Callable(const Signature& signature);

// Calls a registered entry with the arguments its declaration names. A
// class method gets a null object reference first, which no method reads.
// Nullopt, and no call, when the record has no entry, its declaration does
// not parse, this host cannot pass its parameters, or the arguments do not
// match them.
std::optional<Value> TryCallEntry(const MethodRecord& record, bool classMethod,
                                  const std::vector<Value>& arguments);
// The same for a record the caller knows to be callable: stops the process
// when it is not.
Value CallEntry(const MethodRecord& record, bool classMethod,
                const std::vector<Value>& arguments);

}  // namespace hostkit
