// localeinfo-inspect: loads the plugin as a host would and prints what the
// host sees: the names the plugin asks for, the version it announces, every
// record it registers, and every method's answer right now.
//
//   localeinfo-inspect [--json] [PLUGIN]
//
// PLUGIN defaults to the plugin built beside this program. --json prints the
// same facts as one JSON object, for scripts.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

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

std::string ShownNumber(double number) {
  char text[32];
  snprintf(text, sizeof text, "%.17g", number);
  return text;
}

std::string ShownArgument(const Value& value) {
  switch (value.type) {
    case Value::kInteger:
      return std::to_string(value.integer);
    case Value::kBoolean:
      return value.boolean ? "True" : "False";
    case Value::kDouble:
      return ShownNumber(value.number);
    default:
      return "?";
  }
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

RecordAnswers Ask(const MethodRecord& record, bool classMethod) {
  RecordAnswers result{&record, {}};
  hostkit::Signature signature;
  if (!hostkit::ParseDeclaration(record.declaration, &signature)) return result;
  for (const auto& arguments : ArgumentLists(signature)) {
    std::string call = signature.name;
    if (!arguments.empty()) {
      call += "(";
      for (size_t i = 0; i < arguments.size(); ++i) {
        call += (i ? ", " : "") + ShownArgument(arguments[i]);
      }
      call += ")";
    }
    result.answers.push_back(
        {call, hostkit::CallEntry(record, classMethod, arguments)});
  }
  return result;
}

const char* OrNone(const char* text) { return text ? text : "(none)"; }

void PrintText(const std::string& path, const hostkit::RecordingHost& host,
               const std::vector<RecordAnswers>& globals,
               const std::vector<std::vector<RecordAnswers>>& methods) {
  printf("Plugin: %s\n\nNames asked for, in order:\n", path.c_str());
  for (size_t i = 0; i < host.names.size(); ++i) {
    printf("  %zu. %s\n", i + 1, host.names[i].c_str());
  }
  printf("\nRegistrations, in order:\n");
  for (const hostkit::Event& event : host.events) {
    if (event.kind == hostkit::Event::kVersion) {
      printf("  version %d\n", event.version);
    } else if (event.kind == hostkit::Event::kRegisterMethod) {
      printf("  global function: %s\n", event.method->declaration);
    } else if (event.kind == hostkit::Event::kRegisterClass) {
      const ClassRecord& c = *event.classRecord;
      printf(
          "  class %s: version %d, super class %s, %d bytes per object, "
          "%d methods, %d properties, %d events\n",
          OrNone(c.name), c.version, OrNone(c.superName), c.dataSize,
          c.methodCount, c.propertyCount, c.eventCount);
      for (int i = 0; i < c.methodCount; ++i) {
        printf("    %2d. %s\n", i + 1, c.methods[i].declaration);
      }
    }
  }
  const auto print = [&](const char* title,
                         const std::vector<RecordAnswers>& all) {
    if (all.empty()) return;
    printf("\n%s:\n", title);
    for (const RecordAnswers& entry : all) {
      for (const Answer& answer : entry.answers) {
        const Value& v = answer.value;
        std::string shown;
        switch (v.type) {
          case Value::kString:
            if (!v.string) {
              shown = "nil";
            } else {
              const std::string bytes = host.Text(v.string);
              shown = hostkit::Quoted(bytes) + " (" +
                      std::to_string(bytes.size()) + " bytes)";
              if (shown.find("\\x") != std::string::npos) {
                shown += " = \"" + hostkit::AnsiToUtf8(bytes) + "\"";
              }
            }
            break;
          case Value::kInteger:
            shown = std::to_string(v.integer);
            break;
          case Value::kBoolean:
            shown = v.boolean ? "True" : "False";
            break;
          case Value::kDouble:
            shown = ShownNumber(v.number);
            break;
          case Value::kColor: {
            char text[16];
            snprintf(text, sizeof text, "&c%08X", v.color);
            shown = text;
            break;
          }
        }
        printf("  %-24s %s\n", answer.call.c_str(), shown.c_str());
      }
    }
  };
  print("Global functions answer", globals);
  const auto classes = host.Classes();
  for (size_t i = 0; i < classes.size(); ++i) {
    print((std::string(OrNone(classes[i]->name)) + " answers").c_str(),
          methods[i]);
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
      return ShownNumber(v.number);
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
    hostkit::Signature signature;
    hostkit::ParseDeclaration(all[i].record->declaration, &signature);
    json += std::string(i ? "," : "") + "\n" + indent +
            "  {\"declaration\": " + JsonText(all[i].record->declaration) +
            ", \"setter\": " + (all[i].record->setter ? "true" : "null") +
            ", \"type\": \"" + TypeName(signature.result) +
            "\", \"answers\": [";
    for (size_t j = 0; j < all[i].answers.size(); ++j) {
      json += std::string(j ? ", " : "") +
              "{\"call\": " + JsonString(all[i].answers[j].call) +
              ", \"value\": " + JsonValue(host, all[i].answers[j].value) + "}";
    }
    json += "]}";
  }
  return json + "\n" + indent + "]";
}

void PrintJson(const std::string& path, const hostkit::RecordingHost& host,
               const std::vector<RecordAnswers>& globals,
               const std::vector<std::vector<RecordAnswers>>& methods) {
  std::string json = "{\n  \"plugin\": " + JsonString(path) + ",\n";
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
    const ClassRecord& c = *classes[i];
    json += std::string(i ? "," : "") + "\n    {\"name\": " + JsonText(c.name) +
            ", \"version\": " + std::to_string(c.version) +
            ", \"superName\": " + JsonText(c.superName) +
            ", \"dataSize\": " + std::to_string(c.dataSize) +
            ", \"propertyCount\": " + std::to_string(c.propertyCount) +
            ", \"methodCount\": " + std::to_string(c.methodCount) +
            ", \"eventCount\": " + std::to_string(c.eventCount) +
            ",\n     \"methods\": " + JsonRecords(host, methods[i], "     ") +
            "}";
  }
  json += "\n  ]\n}\n";
  fputs(json.c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  bool json = false;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "--json")) {
      json = true;
    } else if (argv[i][0] == '-' || !path.empty()) {
      fprintf(stderr, "usage: localeinfo-inspect [--json] [PLUGIN]\n");
      return 2;
    } else {
      path = argv[i];
    }
  }
  if (path.empty()) {
    path = hostkit::ExecutableDirectory() + hostkit::kPluginFileName;
  }
  hostkit::PluginFile plugin;
  std::string error;
  if (!plugin.Open(path, &error)) {
    fprintf(stderr, "localeinfo-inspect: %s\n", error.c_str());
    return 1;
  }
  hostkit::RecordingHost host;
  plugin.entry()(&hostkit::RecordingHost::Resolve);

  std::vector<RecordAnswers> globals;
  for (const MethodRecord* record : host.Globals()) {
    globals.push_back(Ask(*record, false));
  }
  std::vector<std::vector<RecordAnswers>> methods;
  for (const ClassRecord* c : host.Classes()) {
    methods.emplace_back();
    for (int i = 0; i < c->methodCount; ++i) {
      methods.back().push_back(Ask(c->methods[i], true));
    }
  }
  if (json) {
    PrintJson(path, host, globals, methods);
  } else {
    PrintText(path, host, globals, methods);
  }
  return 0;
}
