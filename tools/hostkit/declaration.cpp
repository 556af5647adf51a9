/*
 * Turns declaration text into a Signature through the shared reader, and finds a class's method by
 * parsing each record's declaration until a name matches.
 */
#include "tools/hostkit/declaration.h"

#include "tools/hostkit/declaration_text.h"

namespace hostkit {

const char* TypeName(Value::Type type) {
  for (const NamedType& known : kTypeNames) {
    if (known.type == type) return known.name;
  }
  return "?";
}

bool ParseDeclaration(const char* text, Signature* signature) {
  signature->parameters.clear();
  size_t nameLength = 0;
  if (!ReadDeclaration(text, &nameLength, &signature->result,
                       [signature](Value::Type type) {
                         signature->parameters.push_back(type);
                         return true;
                       })) {
    // The name is left as it was, but parameters and result may already hold what was read before
    // the failure.
    return false;
  }
  signature->name.assign(text, nameLength);
  return true;
}

const MethodRecord* FindMethod(const ClassRecord& classRecord,
                               const std::string& name) {
  // A record whose text does not parse is passed over; of two with the same name the first wins.
  for (int i = 0; i < classRecord.methodCount; ++i) {
    Signature signature;
    if (ParseDeclaration(classRecord.methods[i].declaration, &signature) &&
        signature.name == name) {
      return &classRecord.methods[i];
    }
  }
  return nullptr;
}

}  // namespace hostkit
