// localeinfo-inspect: loads the plugin as a host would and prints what the
// host sees: the names the plugin asks for, the version it announces, every
// record it registers, and every method's answer right now.
//
//   localeinfo-inspect [--json | --check | --version] [PLUGIN]
//
// PLUGIN is a path (a bare name is the file in the current directory); it
// defaults to the plugin beside this program. --json prints the same facts
// as one JSON object, for scripts. --check compares every answer with the
// platform's own and lists the differences. --version prints this
// program's version and the plugin's.
//
// Any file gets a report or an error, never a crash of the inspector's own
// making: records it cannot call are listed as not called. The exit status
// is 1 when the plugin cannot be loaded, registers nothing, registers a
// record that is not well formed, or (with --check) answers differently
// from the platform; 2 for a usage error.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "generated/version.h"
#include "tools/hostkit/check.h"
#include "tools/hostkit/plugin_file.h"
#include "tools/hostkit/recording_host.h"
#include "tools/hostkit/text.h"

namespace {

using hostkit::Value;

// One call of a registered entry and what it answered.
struct Answer {
  std::string call;  // "DayName(1)"
  Value value;
};

struct RecordAnswers {
  const MethodRecord* record;
  std::vector<Answer> answers;
  std::string notCalled;   // why the record was not called, if it was not
  bool malformed = false;  // the record itself is at fault
};

const char* TypeName(Value::Type type) {
  switch (type) {
    case Value::kString:
      return "String";
    case Value::kInteger:
      return "Integer";
    case Value::kBoolean:
      return "Boolean";
    case Value::kDouble:
      return "Double";
    case Value::kColor:
      return "Color";
  }
  return "?";
}

// The argument lists each method is called with: days 1..7, months 1..13,
// both Booleans, and one plain value for anything else.
std::vector<std::vector<Value>> ArgumentLists(
    const hostkit::Signature& signature) {
  if (signature.parameters.empty()) return {{}};
  std::vector<std::vector<Value>> lists;
  if (signature.parameters.size() == 1) {
    int last = 0;
    if (signature.name.rfind("DayName", 0) == 0) last = 7;
    if (signature.name.rfind("MonthName", 0) == 0) last = 13;
    for (int n = 1; n <= last; ++n) {
      Value value{Value::kInteger};
      value.integer = n;
      lists.push_back({value});
    }
    if (signature.parameters[0] == Value::kBoolean) {
      for (HostBoolean b : {HostBoolean{1}, HostBoolean{0}}) {
        Value value{Value::kBoolean};
        value.boolean = b;
        lists.push_back({value});
      }
    }
    if (!lists.empty()) return lists;
  }
  std::vector<Value> plain;
  for (Value::Type type : signature.parameters) {
    Value value{type};
    value.integer = 1;
    value.number = 1.0;
    plain.push_back(value);
  }
  return {plain};
}

RecordAnswers Ask(const MethodRecord* record, bool classMethod) {
  RecordAnswers result{record, {}, {}};
  hostkit::Signature signature;
  if (!record) {
    result.notCalled = "a null record";
  } else if (!record->declaration) {
    result.notCalled = "no declaration";
  } else if (!hostkit::ParseDeclaration(record->declaration, &signature)) {
    result.notCalled = "a malformed declaration";
  } else if (!record->entry) {
    result.notCalled = "no entry";
  } else if (!hostkit::Callable(signature)) {
    result.notCalled = "this host cannot pass its parameters";
    return result;  // a sound record, only not one this host can call
  }
  result.malformed = !result.notCalled.empty();
  if (result.malformed) return result;
  for (const auto& arguments : ArgumentLists(signature)) {
    result.answers.push_back(
        {hostkit::ShownCall(signature.name, arguments),
         hostkit::CallEntry(*record, classMethod, arguments)});
  }
  return result;
}

const char* OrNone(const char* text) { return text ? text : "(none)"; }

// A class record's method table, when the record gives a usable one: a
// count from 0 to 10000 and, for any methods, a table.
bool MethodTableUsable(const ClassRecord& c) {
  return c.methodCount >= 0 && c.methodCount <= 10000 &&
         (c.methodCount == 0 || c.methods);
}

const char* DeclarationOf(const RecordAnswers& entry) {
  return entry.record && entry.record->declaration ? entry.record->declaration
                                                   : "(no declaration)";
}

void PrintText(const std::string& path, const std::string& version,
               const hostkit::RecordingHost& host,
               const std::vector<RecordAnswers>& globals,
               const std::vector<std::vector<RecordAnswers>>& methods) {
  printf("Plugin: %s\nVersion: %s\n\nNames asked for, in order:\n",
         path.c_str(), version.empty() ? "(none)" : version.c_str());
  for (size_t i = 0; i < host.names.size(); ++i) {
    printf("  %zu. %s\n", i + 1, host.names[i].c_str());
  }
  printf("\nRegistrations, in order:\n");
  if (globals.empty() && methods.empty()) printf("  (none)\n");
  for (const hostkit::Event& event : host.events) {
    if (event.kind == hostkit::Event::kVersion) {
      printf("  version %d\n", event.version);
    } else if (event.kind == hostkit::Event::kRegisterMethod) {
      printf("  global function: %s\n", event.method
                                            ? OrNone(event.method->declaration)
                                            : "(a null record)");
    } else if (event.kind == hostkit::Event::kRegisterClass) {
      if (!event.classRecord) {
        printf("  class: (a null record)\n");
        continue;
      }
      const ClassRecord& c = *event.classRecord;
      printf(
          "  class %s: version %d, super class %s, %d bytes per object, "
          "%d methods, %d properties, %d events\n",
          OrNone(c.name), c.version, OrNone(c.superName), c.dataSize,
          c.methodCount, c.propertyCount, c.eventCount);
      if (!MethodTableUsable(c)) {
        printf("    (no usable method table)\n");
        continue;
      }
      for (int i = 0; i < c.methodCount; ++i) {
        printf("    %2d. %s\n", i + 1, OrNone(c.methods[i].declaration));
      }
    }
  }
  const auto print = [&](const std::string& title,
                         const std::vector<RecordAnswers>& all) {
    if (all.empty()) return;
    printf("\n%s:\n", title.c_str());
    for (const RecordAnswers& entry : all) {
      if (!entry.notCalled.empty()) {
        printf("  %s  not called: %s\n", DeclarationOf(entry),
               entry.notCalled.c_str());
      }
      for (const Answer& answer : entry.answers) {
        printf("  %-24s %s\n", answer.call.c_str(),
               hostkit::Shown(host, answer.value).c_str());
      }
    }
  };
  print("Global functions answer", globals);
  const auto classes = host.Classes();
  for (size_t i = 0; i < classes.size(); ++i) {
    if (!classes[i]) continue;
    print(std::string(OrNone(classes[i]->name)) + " answers", methods[i]);
  }
}

// A JSON string. UTF-8 text keeps its bytes as they are. Plugin text is
// bytes with no declared encoding: then each byte outside printable ASCII
// becomes the code point of the same value (\u0080 to \u00FF), so the
// bytes come back exactly from the string's code points.
std::string JsonString(const std::string& text, bool bytes = true) {
  std::string json = "\"";
  for (const unsigned char byte : text) {
    if (byte == '"' || byte == '\\') {
      json += '\\';
      json += static_cast<char>(byte);
    } else if (byte < 0x20 || byte == 0x7F || (bytes && byte > 0x7F)) {
      char escape[8];
      snprintf(escape, sizeof escape, "\\u%04x", byte);
      json += escape;
    } else {
      json += static_cast<char>(byte);
    }
  }
  return json + "\"";
}

std::string JsonText(const char* text) {
  return text ? JsonString(text) : "null";
}

std::string JsonValue(const hostkit::RecordingHost& host, const Value& v) {
  switch (v.type) {
    case Value::kString: {
      if (!v.string) return "null";
      if (!host.Owns(v.string)) return "{\"foreign\": true}";
      const std::string bytes = host.Text(v.string);
      return "{\"bytes\": " + JsonString(bytes) +
             ", \"length\": " + std::to_string(bytes.size()) +
             ", \"utf8\": " + JsonString(hostkit::AnsiToUtf8(bytes), false) +
             "}";
    }
    case Value::kInteger:
      return std::to_string(v.integer);
    case Value::kBoolean:
      return v.boolean ? "true" : "false";
    case Value::kDouble:
      return hostkit::ShownNumber(v.number);
    case Value::kColor:
      return std::to_string(v.color);
  }
  return "null";
}

std::string JsonRecords(const hostkit::RecordingHost& host,
                        const std::vector<RecordAnswers>& all,
                        const char* indent) {
  std::string json = "[";
  for (size_t i = 0; i < all.size(); ++i) {
    const MethodRecord* record = all[i].record;
    hostkit::Signature signature;
    const bool parsed =
        record && hostkit::ParseDeclaration(record->declaration, &signature);
    json += std::string(i ? "," : "") + "\n" + indent + "  {\"declaration\": " +
            (record ? JsonText(record->declaration) : "null") +
            ", \"setter\": " + (record && record->setter ? "true" : "null") +
            ", \"type\": " +
            (parsed ? "\"" + std::string(TypeName(signature.result)) + "\""
                    : "null");
    if (!all[i].notCalled.empty()) {
      json += ", \"notCalled\": " + JsonString(all[i].notCalled);
    }
    json += ", \"answers\": [";
    for (size_t j = 0; j < all[i].answers.size(); ++j) {
      json += std::string(j ? ", " : "") +
              "{\"call\": " + JsonString(all[i].answers[j].call) +
              ", \"value\": " + JsonValue(host, all[i].answers[j].value) + "}";
    }
    json += "]}";
  }
  return json + "\n" + indent + "]";
}

void PrintJson(const std::string& path, const std::string& version,
               const hostkit::RecordingHost& host,
               const std::vector<RecordAnswers>& globals,
               const std::vector<std::vector<RecordAnswers>>& methods) {
  std::string json = "{\n  \"plugin\": " + JsonString(path) + ",\n";
  json += "  \"version\": " +
          (version.empty() ? std::string("null") : JsonString(version)) + ",\n";
  json += "  \"lookups\": [";
  for (size_t i = 0; i < host.names.size(); ++i) {
    json += (i ? ", " : "") + JsonString(host.names[i]);
  }
  json += "],\n  \"versions\": [";
  bool first = true;
  for (const hostkit::Event& event : host.events) {
    if (event.kind != hostkit::Event::kVersion) continue;
    json += (first ? "" : ", ") + std::to_string(event.version);
    first = false;
  }
  json += "],\n  \"globals\": " + JsonRecords(host, globals, "  ") + ",\n";
  json += "  \"classes\": [";
  const auto classes = host.Classes();
  for (size_t i = 0; i < classes.size(); ++i) {
    json += std::string(i ? "," : "") + "\n    ";
    if (!classes[i]) {
      json += "null";
      continue;
    }
    const ClassRecord& c = *classes[i];
    json += "{\"name\": " + JsonText(c.name) +
            ", \"version\": " + std::to_string(c.version) +
            ", \"superName\": " + JsonText(c.superName) +
            ", \"dataSize\": " + std::to_string(c.dataSize) +
            ", \"propertyCount\": " + std::to_string(c.propertyCount) +
            ", \"methodCount\": " + std::to_string(c.methodCount) +
            ", \"eventCount\": " + std::to_string(c.eventCount) +
            ",\n     \"methods\": " +
            (MethodTableUsable(c) ? JsonRecords(host, methods[i], "     ")
                                  : "null") +
            "}";
  }
  json += "\n  ]\n}\n";
  fputs(json.c_str(), stdout);
}

int Usage() {
  fprintf(stderr,
          "usage: localeinfo-inspect [--json | --check | --version] "
          "[PLUGIN]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  enum class Mode { kText, kJson, kCheck, kVersion } mode = Mode::kText;
  const char* given = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (mode == Mode::kText && !strcmp(argument, "--json")) {
      mode = Mode::kJson;
    } else if (mode == Mode::kText && !strcmp(argument, "--check")) {
      mode = Mode::kCheck;
    } else if (mode == Mode::kText && !strcmp(argument, "--version")) {
      mode = Mode::kVersion;
    } else if (!strcmp(argument, "--")) {
      if (i + 1 < argc && !given) given = argv[++i];
      if (i + 1 < argc) return Usage();
    } else if ((argument[0] == '-' && argument[1]) || given) {
      return Usage();
    } else {
      given = argument;
    }
  }
  if (given && !*given) {
    fprintf(stderr, "localeinfo-inspect: the plugin path is empty\n");
    return 1;
  }
  const std::string path =
      given ? hostkit::FilePath(given)
            : hostkit::ExecutableDirectory() + hostkit::kPluginFileName;
  const std::string version = hostkit::PluginVersion(path);
  if (mode == Mode::kVersion) {
    printf("localeinfo-inspect %s\n%s: %s\n", LOCALEINFO_VERSION, path.c_str(),
           version.empty() ? "no LocaleInfo version" : version.c_str());
    return version.empty() ? 1 : 0;
  }

  hostkit::PluginFile plugin;
  std::string error;
  if (!plugin.Open(path, &error)) {
    fprintf(stderr, "localeinfo-inspect: %s\n", error.c_str());
    return 1;
  }
  hostkit::RecordingHost host;
  plugin.entry()(&hostkit::RecordingHost::Resolve);

  if (mode == Mode::kCheck) {
    const std::vector<std::string> mismatches = hostkit::CheckAnswers(host);
    for (const std::string& mismatch : mismatches) {
      printf("MISMATCH %s\n", mismatch.c_str());
    }
    printf("%s: %s\n", path.c_str(),
           mismatches.empty() ? "every answer is the platform's"
                              : "answers differ from the platform's");
    return mismatches.empty() ? 0 : 1;
  }

  bool faulty = false;
  std::vector<RecordAnswers> globals;
  for (const MethodRecord* record : host.Globals()) {
    globals.push_back(Ask(record, false));
    faulty |= globals.back().malformed;
  }
  std::vector<std::vector<RecordAnswers>> methods;
  for (const ClassRecord* c : host.Classes()) {
    methods.emplace_back();
    if (!c || !MethodTableUsable(*c)) {
      faulty = true;
      continue;
    }
    for (int i = 0; i < c->methodCount; ++i) {
      methods.back().push_back(Ask(&c->methods[i], true));
      faulty |= methods.back().back().malformed;
    }
  }
  if (mode == Mode::kJson) {
    PrintJson(path, version, host, globals, methods);
  } else {
    PrintText(path, version, host, globals, methods);
  }
  if (globals.empty() && methods.empty()) {
    fprintf(stderr, "localeinfo-inspect: %s registers nothing\n", path.c_str());
    return 1;
  }
  if (faulty) {
    fprintf(stderr, "localeinfo-inspect: %s registers malformed records\n",
            path.c_str());
    return 1;
  }
  return 0;
}
