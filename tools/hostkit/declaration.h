// The host's types as its declarations spell them, values of those types,
// and the parts of a declaration such as "DayName(dayNumber as Integer) as
// String".
#pragma once

#include <string>
#include <vector>

#include "host/plugin_abi.h"
#include "tools/hostkit/value.h"

namespace hostkit {

// The type's name in a declaration: "Integer" for kInteger.
const char* TypeName(Value::Type type);

// The parts of a declaration: the name, the parameter types and the result
// type.
struct Signature {
  std::string name;
  std::vector<Value::Type> parameters;
  Value::Type result;
};

// False when the text (which may be null) is not a declaration.
bool ParseDeclaration(const char* text, Signature* signature);

// The class's method declared under this name, or null.
const MethodRecord* FindMethod(const ClassRecord& classRecord,
                               const std::string& name);

}  // namespace hostkit
