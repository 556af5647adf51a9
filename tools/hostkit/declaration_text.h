// Reading a declaration such as "DayName(dayNumber as Integer) as String"
// in place: the one reading of the host kit's parser (declaration.h) and of
// the test programs built without a C++ runtime (tests/bare).
// Freestanding.
#pragma once

#include <stddef.h>

#include "tools/hostkit/value.h"

namespace hostkit {
namespace text {

// The type named by exactly text[begin, end).
inline bool TypeIn(const char* text, size_t begin, size_t end,
                   Value::Type* type) {
  for (const NamedType& known : kTypeNames) {
    size_t i = 0;
    while (begin + i < end && known.name[i] == text[begin + i]) ++i;
    if (begin + i == end && known.name[i] == '\0') {
      *type = known.type;
      return true;
    }
  }
  return false;
}

// Where " as " starts in text[begin, end): its first place, or its last;
// `end` when it is not there.
inline size_t FindAs(const char* text, size_t begin, size_t end, bool last) {
  size_t found = end;
  for (size_t at = begin; at + 4 <= end; ++at) {
    if (text[at] == ' ' && text[at + 1] == 'a' && text[at + 2] == 's' &&
        text[at + 3] == ' ') {
      found = at;
      if (!last) break;
    }
  }
  return found;
}

}  // namespace text

// Reads the declaration (the text may be null): its name, never empty, is
// its first *nameLength bytes (all of them before the last " as " when it
// has no parameter list), and `parameter` is called with each parameter's
// type in order, returning false to stop. False when the text is no
// declaration (a parameter with no name or no type, as a trailing comma
// leaves, included) or `parameter` stopped.
template <typename Parameter>
bool ReadDeclaration(const char* declaration, size_t* nameLength,
                     Value::Type* result, Parameter&& parameter) {
  if (!declaration) return false;
  size_t end = 0;
  while (declaration[end]) ++end;
  const size_t as = text::FindAs(declaration, 0, end, true);
  if (as == end || !text::TypeIn(declaration, as + 4, end, result)) {
    return false;
  }
  size_t open = 0;
  while (open < as && declaration[open] != '(') ++open;
  if (open == as) {
    *nameLength = as;
    return as > 0;
  }
  if (open == 0 || declaration[as - 1] != ')') return false;  // no name
  *nameLength = open;
  const size_t listEnd = as - 1;
  if (open + 1 == listEnd) return true;  // "()": no parameters
  // Each parameter up to a comma or the list's end, the one after a last
  // comma too: an empty one, as in "F(x as Integer,)", has no type.
  for (size_t start = open + 1;;) {
    size_t comma = start;
    while (comma < listEnd && declaration[comma] != ',') ++comma;
    const size_t typeAt = text::FindAs(declaration, start, comma, false);
    size_t nameAt = start;  // the parameter's name, after any spaces
    while (nameAt < typeAt && declaration[nameAt] == ' ') ++nameAt;
    Value::Type type;
    if (typeAt == comma || nameAt == typeAt ||
        !text::TypeIn(declaration, typeAt + 4, comma, &type) ||
        !parameter(type)) {
      return false;
    }
    if (comma == listEnd) return true;
    start = comma + 1;
  }
}

}  // namespace hostkit
