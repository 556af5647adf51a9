// The host's values as they cross the boundary, tagged by the type a
// declaration names them with, and those types' names. Freestanding: the
// host kit (declaration.h) and the test programs built without a C++
// runtime (tests/bare) share it.
#pragma once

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

constexpr Value Integer(HostInteger value) {
  Value v{Value::kInteger};
  v.integer = value;
  return v;
}

constexpr Value Boolean(bool value) {
  Value v{Value::kBoolean};
  v.boolean = value ? 1 : 0;
  return v;
}

constexpr Value Double(double value) {
  Value v{Value::kDouble};
  v.number = value;
  return v;
}

// Whether two values of one type other than String hold the same value
// (a string's handle says nothing of its text: compare that by the host).
constexpr bool SameScalar(const Value& a, const Value& b) {
  switch (a.type) {
    case Value::kInteger:
      return a.integer == b.integer;
    case Value::kBoolean:
      return a.boolean == b.boolean;
    case Value::kDouble:
      return a.number == b.number;
    case Value::kColor:
      return a.color == b.color;
    case Value::kString:
      break;
  }
  return false;
}

// Every host type, under the name declarations give it.
struct NamedType {
  const char* name;
  Value::Type type;
};
constexpr NamedType kTypeNames[] = {{"String", Value::kString},
                                    {"Integer", Value::kInteger},
                                    {"Boolean", Value::kBoolean},
                                    {"Double", Value::kDouble},
                                    {"Color", Value::kColor}};

}  // namespace hostkit
