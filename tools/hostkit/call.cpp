/*
 * Turns a record's declaration text into a typed call. The declaration is parsed into a Signature,
 * its parameter types pick a row of kCallShapes, and that row's function casts the entry and calls
 * it. A null entry, an unlisted shape or an argument of the wrong type ends the attempt before the
 * entry runs.
 */
#include "tools/hostkit/call.h"

#include <stdio.h>
#include <stdlib.h>

#include "tools/hostkit/call_shapes.h"
#include "tools/hostkit/watch.h"

namespace hostkit {

namespace {

const CallShape* ShapeOf(const Signature& signature) {
  return hostkit::ShapeOf(signature.parameters.data(),
                          signature.parameters.size());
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
  // The shape reads from each Value the field its parameter type names, so a Double given for an
  // Integer would pass the wrong field.
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i].type != signature.parameters[i]) return std::nullopt;
  }
  const Value value = shape->call(classMethod, record.entry, signature.result,
                                  arguments.data());
  Returned();  // at once: what runs from here on is the inspection's own
  return value;
}

Value CallEntry(const MethodRecord& record, bool classMethod,
                const std::vector<Value>& arguments) {
  if (const auto value = TryCallEntry(record, classMethod, arguments)) {
    return *value;
  }
  (void)fprintf(stderr, "cannot call \"%s\" with %zu arguments\n",
                record.declaration ? record.declaration : "(null)",
                arguments.size());
  abort();
}

}  // namespace hostkit
