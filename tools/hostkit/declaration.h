// The host's types as its declarations spell them, values of those types,
// and the parts of a declaration such as "DayName(dayNumber as Integer) as
// String".
#pragma once

#include <string>
#include <vector>

#include "host/plugin_abi.h"

namespace hostkit {

// A value crossing the boundary, tagged by the host type that declares it.
struct Value {
  enum Type { kString, kInteger, kBoolean, kDouble, kColor } type;
  HostString string = nullptr;
  HostInteger integer = 0;
  HostBoolean boolean = 0;
  HostDouble number = 0.0;
  HostColor color = 0;
};

Value Integer(HostInteger value);
Value Boolean(bool value);
Value Double(double value);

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
bool ParseDeclaration(const char* declaration, Signature* signature);

// The class's method declared under this name, or null.
const MethodRecord* FindMethod(const ClassRecord& classRecord,
                               const std::string& name);

}  // namespace hostkit
