#include "tools/hostkit/recording_host.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace hostkit {

RecordingHost* RecordingHost::current_ = nullptr;

namespace {
// Each thread's latest string. Plain bytes with no destructor: MinGW's
// per-thread objects with destructors can be torn down wrongly when a
// thread ends.
struct LatestString {
  size_t length;
  char bytes[4096];
};
thread_local LatestString tLatestString;
}  // namespace

RecordingHost::RecordingHost(std::set<std::string> leftOutEntries, Strings keep)
    : leftOut(std::move(leftOutEntries)), strings(keep) {
  current_ = this;
}

RecordingHost::~RecordingHost() {
  if (current_ == this) current_ = nullptr;
}

HostFunction LOCALEINFO_CALL RecordingHost::Resolve(const char* name) {
  RecordingHost& host = *current_;
  host.names.push_back(name);
  host.events.push_back(Event{Event::kLookup, name});
  if (host.leftOut.count(name)) return nullptr;
  if (!strcmp(name, "RegisterPluginVersion")) {
    return reinterpret_cast<HostFunction>(&RegisterVersion);
  }
  if (!strcmp(name, "REALBuildString")) {
    return reinterpret_cast<HostFunction>(&BuildString);
  }
  if (!strcmp(name, "PluginRegisterMethod")) {
    return reinterpret_cast<HostFunction>(&RegisterMethod);
  }
  if (!strcmp(name, "PluginRegisterClass")) {
    return reinterpret_cast<HostFunction>(&RegisterClass);
  }
  return nullptr;
}

void LOCALEINFO_CALL RecordingHost::RegisterVersion(HostInteger version) {
  Event event{Event::kVersion, {}};
  event.version = version;
  current_->events.push_back(event);
}

HostString LOCALEINFO_CALL RecordingHost::BuildString(const char* bytes,
                                                      HostInteger length) {
  if (current_->strings == Strings::kLatestPerThread) {
    if (static_cast<size_t>(length) > sizeof tLatestString.bytes) {
      fprintf(stderr, "a string of %d bytes is more than this host keeps\n",
              length);
      abort();
    }
    memcpy(tLatestString.bytes, bytes, static_cast<size_t>(length));
    tLatestString.length = static_cast<size_t>(length);
    return reinterpret_cast<HostString>(&tLatestString);
  }
  std::vector<std::string>& built = current_->builtStrings;
  built.emplace_back(bytes, static_cast<size_t>(length));
  return HandleOf(built.size() - 1);
}

void LOCALEINFO_CALL RecordingHost::RegisterMethod(const MethodRecord* record) {
  Event event{Event::kRegisterMethod, {}};
  event.method = record;
  current_->events.push_back(event);
}

void LOCALEINFO_CALL RecordingHost::RegisterClass(const ClassRecord* record) {
  Event event{Event::kRegisterClass, {}};
  event.classRecord = record;
  current_->events.push_back(event);
}

std::vector<const MethodRecord*> RecordingHost::Globals() const {
  std::vector<const MethodRecord*> records;
  for (const Event& event : events) {
    if (event.kind == Event::kRegisterMethod) records.push_back(event.method);
  }
  return records;
}

std::vector<const ClassRecord*> RecordingHost::Classes() const {
  std::vector<const ClassRecord*> records;
  for (const Event& event : events) {
    if (event.kind == Event::kRegisterClass) {
      records.push_back(event.classRecord);
    }
  }
  return records;
}

HostString RecordingHost::HandleOf(size_t index) {
  // Distinct, non-null and never a real address: a handle only this host
  // can turn back into its bytes.
  return reinterpret_cast<HostString>((index + 1) * 16);
}

std::string RecordingHost::Text(HostString handle) const {
  return std::string(View(handle));
}

bool RecordingHost::Owns(HostString handle) const {
  if (!handle) return true;
  if (strings == Strings::kLatestPerThread) {
    return handle == reinterpret_cast<HostString>(&tLatestString);
  }
  const uintptr_t word = reinterpret_cast<uintptr_t>(handle);
  const size_t index = word / 16 - 1;
  return word % 16 == 0 && word >= 16 && index < builtStrings.size();
}

std::string_view RecordingHost::View(HostString handle) const {
  if (!handle) return {};
  if (!Owns(handle)) {
    fprintf(stderr, "not a string of this host: %p\n",
            static_cast<void*>(handle));
    abort();
  }
  if (strings == Strings::kLatestPerThread) {
    return std::string_view(tLatestString.bytes, tLatestString.length);
  }
  return builtStrings[reinterpret_cast<uintptr_t>(handle) / 16 - 1];
}

namespace {

bool ParseType(const std::string& text, Value::Type* type) {
  static const struct {
    const char* name;
    Value::Type type;
  } kTypes[] = {{"String", Value::kString},
                {"Integer", Value::kInteger},
                {"Boolean", Value::kBoolean},
                {"Double", Value::kDouble},
                {"Color", Value::kColor}};
  for (const auto& known : kTypes) {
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

namespace {

template <typename Result, typename... Arguments>
Result Invoke(HostFunction entry, Arguments... arguments) {
  using Typed = Result(LOCALEINFO_CALL*)(Arguments...);
  return reinterpret_cast<Typed>(entry)(arguments...);
}

// The result of the entry called with the given leading arguments, read as
// the declared result type.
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

template <typename... Leading>
Value CallParameters(HostFunction entry, const Signature& signature,
                     const std::vector<Value>& arguments, Leading... leading) {
  const auto& p = signature.parameters;
  const auto& a = arguments;
  if (p.size() == 1 && p[0] == Value::kInteger) {
    return CallWith(entry, signature.result, leading..., a[0].integer);
  }
  if (p.size() == 1 && p[0] == Value::kBoolean) {
    return CallWith(entry, signature.result, leading..., a[0].boolean);
  }
  if (p.size() == 2 && p[0] == Value::kDouble && p[1] == Value::kInteger) {
    return CallWith(entry, signature.result, leading..., a[0].number,
                    a[1].integer);
  }
  if (p.size() == 2 && p[0] == Value::kInteger && p[1] == Value::kInteger) {
    return CallWith(entry, signature.result, leading..., a[0].integer,
                    a[1].integer);
  }
  return CallWith(entry, signature.result, leading...);  // no parameters
}

}  // namespace

bool Callable(const Signature& signature) {
  const auto& p = signature.parameters;
  using T = Value::Type;
  return p.empty() ||
         (p.size() == 1 && (p[0] == T::kInteger || p[0] == T::kBoolean)) ||
         (p.size() == 2 && p[1] == T::kInteger &&
          (p[0] == T::kInteger || p[0] == T::kDouble));
}

std::optional<Value> TryCallEntry(const MethodRecord& record, bool classMethod,
                                  const std::vector<Value>& arguments) {
  Signature signature;
  if (!record.entry || !ParseDeclaration(record.declaration, &signature) ||
      !Callable(signature) || arguments.size() != signature.parameters.size()) {
    return std::nullopt;
  }
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i].type != signature.parameters[i]) return std::nullopt;
  }
  if (classMethod) {
    return CallParameters(record.entry, signature, arguments,
                          static_cast<HostObject>(nullptr));
  }
  return CallParameters(record.entry, signature, arguments);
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
