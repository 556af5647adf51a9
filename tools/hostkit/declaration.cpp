#include "tools/hostkit/declaration.h"

namespace hostkit {

namespace {

bool ParseType(const std::string& text, Value::Type* type) {
  for (const NamedType& known : kTypeNames) {
    if (text == known.name) {
      *type = known.type;
      return true;
    }
  }
  return false;
}

// "Type" from "name as Type".
bool ParseParameter(const std::string& text, Value::Type* type) {
  const size_t as = text.find(" as ");
  return as != std::string::npos && ParseType(text.substr(as + 4), type);
}

}  // namespace

const char* TypeName(Value::Type type) {
  for (const NamedType& known : kTypeNames) {
    if (known.type == type) return known.name;
  }
  return "?";
}

bool ParseDeclaration(const char* text, Signature* signature) {
  if (!text) return false;
  const std::string declaration = text;
  const size_t as = declaration.rfind(" as ");
  if (as == std::string::npos) return false;
  std::string head = declaration.substr(0, as);
  if (!ParseType(declaration.substr(as + 4), &signature->result)) return false;
  signature->parameters.clear();
  const size_t open = head.find('(');
  if (open == std::string::npos) {
    signature->name = head;
    return !head.empty();
  }
  if (head.back() != ')') return false;
  signature->name = head.substr(0, open);
  const std::string list = head.substr(open + 1, head.size() - open - 2);
  size_t start = 0;
  while (start < list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    Value::Type type;
    if (!ParseParameter(list.substr(start, comma - start), &type)) return false;
    signature->parameters.push_back(type);
    start = comma + 1;
  }
  return true;
}

const MethodRecord* FindMethod(const ClassRecord& classRecord,
                               const std::string& name) {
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
