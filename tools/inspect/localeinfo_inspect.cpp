// localeinfo-inspect: loads the plugin as a host would and prints what the
// host sees: the names the plugin asks for, the version it announces, every
// record it registers, and every method's answer right now.
//
//   localeinfo-inspect [PLUGIN]   (default: the plugin built beside it)
#include <stdio.h>

#include <string>
#include <vector>

#include "tools/hostkit/plugin_file.h"
#include "tools/hostkit/recording_host.h"
#include "tools/hostkit/text.h"

namespace {

using hostkit::Value;

std::string Shown(const hostkit::RecordingHost& host, const Value& value) {
  switch (value.type) {
    case Value::kString: {
      if (!value.string) return "nil";
      const std::string bytes = host.Text(value.string);
      std::string shown = hostkit::Quoted(bytes) + " (" +
                          std::to_string(bytes.size()) + " bytes)";
      const std::string utf8 = hostkit::AnsiToUtf8(bytes);
      if (hostkit::Quoted(utf8) != hostkit::Quoted(bytes) ||
          hostkit::Quoted(bytes).find("\\x") != std::string::npos) {
        shown += " = \"" + utf8 + "\"";
      }
      return shown;
    }
    case Value::kInteger:
      return std::to_string(value.integer);
    case Value::kBoolean:
      return value.boolean ? "True" : "False";
    case Value::kDouble: {
      char text[32];
      snprintf(text, sizeof text, "%g", value.number);
      return text;
    }
    case Value::kColor: {
      char text[16];
      snprintf(text, sizeof text, "&c%08X", value.color);
      return text;
    }
  }
  return "?";
}

std::string ShownArgument(const Value& value) {
  switch (value.type) {
    case Value::kInteger:
      return std::to_string(value.integer);
    case Value::kBoolean:
      return value.boolean ? "True" : "False";
    case Value::kDouble: {
      char text[32];
      snprintf(text, sizeof text, "%g", value.number);
      return text;
    }
    default:
      return "?";
  }
}

// The argument lists each method is shown with: days 1..7, months 1..13,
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
    plain.push_back(value);
  }
  return {plain};
}

void ShowAnswers(hostkit::RecordingHost& host, const MethodRecord& record,
                 bool classMethod) {
  hostkit::Signature signature;
  if (!hostkit::ParseDeclaration(record.declaration, &signature)) {
    printf("    %s: not a declaration this host can call\n",
           record.declaration);
    return;
  }
  for (const auto& arguments : ArgumentLists(signature)) {
    std::string call = signature.name;
    if (!arguments.empty()) {
      call += "(";
      for (size_t i = 0; i < arguments.size(); ++i) {
        call += (i ? ", " : "") + ShownArgument(arguments[i]);
      }
      call += ")";
    }
    const Value value = hostkit::CallEntry(record, classMethod, arguments);
    printf("    %-22s %s\n", call.c_str(), Shown(host, value).c_str());
  }
}

const char* OrNone(const char* text) { return text ? text : "(none)"; }

}  // namespace

int main(int argc, char** argv) {
  const std::string path =
      argc > 1 ? argv[1]
               : hostkit::ExecutableDirectory() + hostkit::kPluginFileName;
  hostkit::PluginFile plugin;
  std::string error;
  if (!plugin.Open(path, &error)) {
    fprintf(stderr, "localeinfo-inspect: %s\n", error.c_str());
    return 1;
  }
  hostkit::RecordingHost host;
  plugin.entry()(&hostkit::RecordingHost::Resolve);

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

  const auto globals = host.Globals();
  if (!globals.empty()) printf("\nGlobal functions answer:\n");
  for (const MethodRecord* record : globals) {
    printf("  %s\n", record->declaration);
    ShowAnswers(host, *record, false);
  }
  for (const ClassRecord* c : host.Classes()) {
    printf("\n%s answers:\n", OrNone(c->name));
    for (int i = 0; i < c->methodCount; ++i) {
      ShowAnswers(host, c->methods[i], true);
    }
  }
  return 0;
}
