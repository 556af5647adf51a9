// The parameter shapes a host of ours can pass, and the call of an entry in
// each: the one table that says which declarations are callable and how
// they are called. Freestanding: the host kit (call.h) and the test
// programs built without a C++ runtime (tests/bare) both call through it.
#pragma once

#include <stddef.h>

#include "host/plugin_abi.h"
#include "tools/hostkit/value.h"

namespace hostkit {
namespace shapes {

template <typename Result, typename... Arguments>
Result Invoke(HostFunction entry, Arguments... arguments) {
  using Typed = Result(LOCALEINFO_CALL*)(Arguments...);
  return reinterpret_cast<Typed>(entry)(arguments...);
}

// The result of the entry called with the given arguments, read as the
// declared result type.
template <typename... Arguments>
Value CallWith(HostFunction entry, Value::Type result, Arguments... arguments) {
  Value value{result};
  switch (result) {
    case Value::kString:
      value.string = Invoke<HostString>(entry, arguments...);
      break;
    case Value::kInteger:
      value.integer = Invoke<HostInteger>(entry, arguments...);
      break;
    case Value::kBoolean:
      value.boolean = Invoke<HostBoolean>(entry, arguments...);
      break;
    case Value::kDouble:
      value.number = Invoke<HostDouble>(entry, arguments...);
      break;
    case Value::kColor:
      value.color = Invoke<HostColor>(entry, arguments...);
      break;
  }
  return value;
}

// The same, a class method's null object reference first.
template <typename... Arguments>
Value CallAs(bool classMethod, HostFunction entry, Value::Type result,
             Arguments... arguments) {
  if (classMethod) {
    return CallWith(entry, result, static_cast<HostObject>(nullptr),
                    arguments...);
  }
  return CallWith(entry, result, arguments...);
}

inline Value None(bool m, HostFunction e, Value::Type r, const Value*) {
  return CallAs(m, e, r);
}
inline Value OneInteger(bool m, HostFunction e, Value::Type r, const Value* a) {
  return CallAs(m, e, r, a[0].integer);
}
inline Value OneBoolean(bool m, HostFunction e, Value::Type r, const Value* a) {
  return CallAs(m, e, r, a[0].boolean);
}
inline Value TwoIntegers(bool m, HostFunction e, Value::Type r,
                         const Value* a) {
  return CallAs(m, e, r, a[0].integer, a[1].integer);
}
inline Value DoubleInteger(bool m, HostFunction e, Value::Type r,
                           const Value* a) {
  return CallAs(m, e, r, a[0].number, a[1].integer);
}

}  // namespace shapes

// A list of parameter types this host can pass, and how it passes them: a
// shape is either listed with its call or not callable at all.
struct CallShape {
  size_t count;
  Value::Type parameters[2];
  Value (*call)(bool classMethod, HostFunction entry, Value::Type result,
                const Value* arguments);
};

constexpr CallShape kCallShapes[] = {
    {0, {}, shapes::None},
    {1, {Value::kInteger}, shapes::OneInteger},
    {1, {Value::kBoolean}, shapes::OneBoolean},
    {2, {Value::kInteger, Value::kInteger}, shapes::TwoIntegers},
    {2, {Value::kDouble, Value::kInteger}, shapes::DoubleInteger},
};

// The shape of these parameter types, or null when this host cannot pass
// them.
inline const CallShape* ShapeOf(const Value::Type* parameters, size_t count) {
  for (const CallShape& shape : kCallShapes) {
    bool same = count == shape.count;
    for (size_t i = 0; same && i < count; ++i) {
      same = parameters[i] == shape.parameters[i];
    }
    if (same) return &shape;
  }
  return nullptr;
}

}  // namespace hostkit
