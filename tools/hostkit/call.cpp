#include "tools/hostkit/call.h"

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>

namespace hostkit {

namespace {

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

// A list of parameter types this host can pass, and how it passes them: the
// one table both Callable and the call read, so a shape is either listed
// with its call or not callable at all.
struct CallShape {
  size_t count;
  Value::Type parameters[2];
  Value (*call)(bool classMethod, HostFunction entry, Value::Type result,
                const Value* arguments);
};

const CallShape kCallShapes[] = {
    {0,
     {},
     [](bool m, HostFunction e, Value::Type r, const Value*) {
       return CallAs(m, e, r);
     }},
    {1,
     {Value::kInteger},
     [](bool m, HostFunction e, Value::Type r, const Value* a) {
       return CallAs(m, e, r, a[0].integer);
     }},
    {1,
     {Value::kBoolean},
     [](bool m, HostFunction e, Value::Type r, const Value* a) {
       return CallAs(m, e, r, a[0].boolean);
     }},
    {2,
     {Value::kInteger, Value::kInteger},
     [](bool m, HostFunction e, Value::Type r, const Value* a) {
       return CallAs(m, e, r, a[0].integer, a[1].integer);
     }},
    {2,
     {Value::kDouble, Value::kInteger},
     [](bool m, HostFunction e, Value::Type r, const Value* a) {
       return CallAs(m, e, r, a[0].number, a[1].integer);
     }},
};

// The shape of the signature's parameters, or null when this host cannot
// pass them.
const CallShape* ShapeOf(const Signature& signature) {
  const auto& p = signature.parameters;
  for (const CallShape& shape : kCallShapes) {
    if (p.size() == shape.count &&
        std::equal(p.begin(), p.end(), shape.parameters)) {
      return &shape;
    }
  }
  return nullptr;
}

}  // namespace

bool Callable(const Signature& signature) {
  return ShapeOf(signature) != nullptr;
}

std::optional<Value> TryCallEntry(const MethodRecord& record, bool classMethod,
                                  const std::vector<Value>& arguments) {
  Signature signature;
  if (!record.entry || !ParseDeclaration(record.declaration, &signature)) {
    return std::nullopt;
  }
  const CallShape* shape = ShapeOf(signature);
  if (!shape || arguments.size() != signature.parameters.size()) {
    return std::nullopt;
  }
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i].type != signature.parameters[i]) return std::nullopt;
  }
  return shape->call(classMethod, record.entry, signature.result,
                     arguments.data());
}

Value CallEntry(const MethodRecord& record, bool classMethod,
                const std::vector<Value>& arguments) {
  if (const auto value = TryCallEntry(record, classMethod, arguments)) {
    return *value;
  }
  fprintf(stderr, "cannot call \"%s\" with %zu arguments\n",
          record.declaration ? record.declaration : "(null)", arguments.size());
  abort();
}

}  // namespace hostkit
