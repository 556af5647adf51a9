// localeinfo-inspect: loads the plugin as a host would and prints what the
// host sees: the names the plugin asks for, the version it announces, every
// record it registers, and every method's answer right now.
//
//   localeinfo-inspect [--json | --check | --version] [PLUGIN]
//   localeinfo-inspect --help
//
// PLUGIN is a path (a bare name is the file in the current directory); it
// defaults to the plugin beside this program. --json prints the same facts
// as one JSON object, for scripts. --check compares every answer with the
// platform's own and lists the differences. --version prints this
// program's version and the plugin's.
//
// Any file gets a report or an error, never a crash or a hang of the
// inspector's own making: the file is looked at before it is loaded, and
// every record the plugin registers is judged before anything in it is
// read or called. The exit status is 1 when the file is no plugin for this
// platform, cannot be loaded, registers nothing, registers a record that
// cannot be right, or (with --check) answers differently from the
// platform; 2 for a usage error.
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
  bool readable = false;   // the record's own words may be read
  const char* declaration = nullptr;  // a readable text, or null
};

// A class record as judged: when `fault` is set nothing in the record may
// be read; when `tableFault` is, its method table may not.
struct ClassAnswers {
  const ClassRecord* record;
  std::string fault;
  std::string tableFault;
  std::vector<RecordAnswers> methods;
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

// The record's answers to every argument list, when it is sound and this
// host can call it; otherwise why not. The same judgement of every record
// serves the report, the JSON and --check.
RecordAnswers Ask(const hostkit::PluginFile& plugin, const MethodRecord* record,
                  bool classMethod, bool call) {
  RecordAnswers result{record, {}, hostkit::MethodFault(plugin, record)};
  result.malformed = !result.notCalled.empty();
  result.readable = plugin.Holds(record, sizeof *record, alignof(MethodRecord));
  if (result.readable && record->declaration &&
      plugin.HoldsText(record->declaration)) {
    result.declaration = record->declaration;
  }
  if (result.malformed) return result;
  hostkit::Signature signature;
  hostkit::ParseDeclaration(record->declaration, &signature);
  if (!hostkit::Callable(signature)) {
    // A sound record, only not one this host can call.
    result.notCalled = "this host cannot pass its parameters";
    return result;
  }
  if (!call) return result;
  for (const auto& arguments : ArgumentLists(signature)) {
    result.answers.push_back(
        {hostkit::ShownCall(signature.name, arguments),
         hostkit::CallEntry(*record, classMethod, arguments)});
  }
  return result;
}

const char* OrNone(const char* text) { return text ? text : "(none)"; }

const char* DeclarationOf(const RecordAnswers& entry) {
  if (entry.declaration) return entry.declaration;
  if (!entry.record) return "(a null record)";
  if (!entry.readable) return "(a record outside the plugin)";
  return entry.record->declaration ? "(a declaration outside the plugin)"
                                   : "(no declaration)";
}

// Every record the plugin registered, judged, and each sound one called
// (when `call`) with every argument list.
struct Survey {
  std::vector<RecordAnswers> globals;
  std::vector<ClassAnswers> classes;
  bool malformed = false;
};

Survey Examine(const hostkit::PluginFile& plugin,
               const hostkit::RecordingHost& host, bool call) {
  Survey survey;
  for (const MethodRecord* record : host.Globals()) {
    survey.globals.push_back(Ask(plugin, record, false, call));
    survey.malformed |= survey.globals.back().malformed;
  }
  for (const ClassRecord* record : host.Classes()) {
    ClassAnswers c{record, hostkit::ClassFault(plugin, record), {}, {}};
    if (c.fault.empty()) {
      c.tableFault = hostkit::MethodTableFault(plugin, *record);
    }
    survey.malformed |= !c.fault.empty() || !c.tableFault.empty();
    if (c.fault.empty() && c.tableFault.empty()) {
      for (int i = 0; i < record->methodCount; ++i) {
        c.methods.push_back(Ask(plugin, &record->methods[i], true, call));
        survey.malformed |= c.methods.back().malformed;
      }
    }
    survey.classes.push_back(std::move(c));
  }
  return survey;
}

// Each record that cannot be right, one line each.
std::vector<std::string> Faults(const Survey& survey) {
  std::vector<std::string> faults;
  const auto methods = [&](const std::string& what,
                           const std::vector<RecordAnswers>& all) {
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i].malformed) {
        faults.push_back(what + " " + std::to_string(i + 1) + ", " +
                         DeclarationOf(all[i]) + ": " + all[i].notCalled);
      }
    }
  };
  methods("global function", survey.globals);
  for (size_t i = 0; i < survey.classes.size(); ++i) {
    const ClassAnswers& c = survey.classes[i];
    const std::string what = "class " + std::to_string(i + 1);
    if (!c.fault.empty()) faults.push_back(what + ": " + c.fault);
    if (!c.tableFault.empty()) faults.push_back(what + ": " + c.tableFault);
    methods(what + " method", c.methods);
  }
  return faults;
}

void PrintText(const std::string& path, const std::string& version,
               const hostkit::RecordingHost& host, const Survey& survey) {
  printf("Plugin: %s\nVersion: %s\n\nNames asked for, in order:\n",
         path.c_str(), version.empty() ? "(none)" : version.c_str());
  for (size_t i = 0; i < host.names.size(); ++i) {
    printf("  %zu. %s\n", i + 1, host.names[i].c_str());
  }
  printf("\nRegistrations, in order:\n");
  if (survey.globals.empty() && survey.classes.empty()) printf("  (none)\n");
  size_t global = 0, klass = 0;
  for (const hostkit::Event& event : host.events) {
    if (event.kind == hostkit::Event::kVersion) {
      printf("  version %d\n", event.version);
    } else if (event.kind == hostkit::Event::kRegisterMethod) {
      const RecordAnswers& entry = survey.globals[global++];
      printf("  global function: %s\n",
             entry.readable && !entry.record->declaration
                 ? "(none)"
                 : DeclarationOf(entry));
    } else if (event.kind == hostkit::Event::kRegisterClass) {
      const ClassAnswers& answers = survey.classes[klass++];
      if (!answers.fault.empty()) {
        printf("  class: (%s)\n", answers.fault.c_str());
        continue;
      }
      const ClassRecord& c = *answers.record;
      printf(
          "  class %s: version %d, super class %s, %d bytes per object, "
          "%d methods, %d properties, %d events\n",
          OrNone(c.name), c.version, OrNone(c.superName), c.dataSize,
          c.methodCount, c.propertyCount, c.eventCount);
      if (!answers.tableFault.empty()) {
        printf("    (no usable method table: %s)\n",
               answers.tableFault.c_str());
        continue;
      }
      for (size_t i = 0; i < answers.methods.size(); ++i) {
        printf("    %2zu. %s\n", i + 1,
               answers.methods[i].readable &&
                       !answers.methods[i].record->declaration
                   ? "(none)"
                   : DeclarationOf(answers.methods[i]));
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
  print("Global functions answer", survey.globals);
  for (const ClassAnswers& c : survey.classes) {
    if (!c.fault.empty()) continue;
    print(std::string(OrNone(c.record->name)) + " answers", c.methods);
  }
}

// Appends the JSON escape of a code point below 0x10000.
void AppendEscape(std::string* json, unsigned code) {
  char escape[8];
  snprintf(escape, sizeof escape, "\\u%04x", code);
  *json += escape;
}

// A JSON string. Plugin text is bytes with no declared encoding: each byte
// outside printable ASCII becomes the code point of the same value (\u0080
// to \u00FF), so the bytes come back exactly from the string's code points.
// UTF-8 text keeps its bytes as they are.
std::string JsonString(const std::string& text, bool bytes = true) {
  std::string json = "\"";
  for (const unsigned char byte : text) {
    if (byte == '"' || byte == '\\') {
      json += '\\';
      json += static_cast<char>(byte);
    } else if (byte < 0x20 || byte == 0x7F || (bytes && byte > 0x7F)) {
      AppendEscape(&json, byte);
    } else {
      json += static_cast<char>(byte);
    }
  }
  return json + "\"";
}

// The length of the well-formed UTF-8 sequence at the start of the bytes
// (no overlong form, no surrogate, nothing above U+10FFFF), or 0.
size_t Utf8SequenceLength(const unsigned char* p, size_t left) {
  if (p[0] < 0x80) return 1;
  size_t length;
  unsigned low = 0x80, high = 0xBF;  // the range of the second byte
  if (p[0] >= 0xC2 && p[0] <= 0xDF) {
    length = 2;
  } else if (p[0] >= 0xE0 && p[0] <= 0xEF) {
    length = 3;
    if (p[0] == 0xE0) low = 0xA0;
    if (p[0] == 0xED) high = 0x9F;
  } else if (p[0] >= 0xF0 && p[0] <= 0xF4) {
    length = 4;
    if (p[0] == 0xF0) low = 0x90;
    if (p[0] == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (left < length || p[1] < low || p[1] > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (p[i] < 0x80 || p[i] > 0xBF) return 0;
  }
  return length;
}

// A file name as a JSON string: its bytes, where they are UTF-8, as they
// are; any byte that is not part of well-formed UTF-8 as the low surrogate
// U+DC80 to U+DCFF, the escape that POSIX systems' tools decode a file
// name's stray bytes to (and back), so the output stays JSON and the name
// can be found again.
std::string JsonPath(const std::string& path) {
  std::string json = "\"";
  const auto* bytes = reinterpret_cast<const unsigned char*>(path.data());
  for (size_t i = 0; i < path.size();) {
    const size_t length = Utf8SequenceLength(bytes + i, path.size() - i);
    if (length == 0) {
      AppendEscape(&json, 0xDC00u + bytes[i]);
      ++i;
    } else if (length == 1) {
      json += JsonString(path.substr(i, 1), false).substr(1, std::string::npos);
      json.pop_back();
      ++i;
    } else {
      json.append(path, i, length);
      i += length;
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
    const RecordAnswers& entry = all[i];
    hostkit::Signature signature;
    const bool parsed = entry.declaration && hostkit::ParseDeclaration(
                                                 entry.declaration, &signature);
    json += std::string(i ? "," : "") + "\n" + indent +
            "  {\"declaration\": " + JsonText(entry.declaration) +
            ", \"setter\": " +
            (entry.readable && entry.record->setter ? "true" : "null") +
            ", \"type\": " +
            (parsed ? "\"" + std::string(TypeName(signature.result)) + "\""
                    : "null");
    if (!entry.notCalled.empty()) {
      json += ", \"notCalled\": " + JsonString(entry.notCalled);
    }
    json += ", \"answers\": [";
    for (size_t j = 0; j < entry.answers.size(); ++j) {
      json += std::string(j ? ", " : "") +
              "{\"call\": " + JsonString(entry.answers[j].call) +
              ", \"value\": " + JsonValue(host, entry.answers[j].value) + "}";
    }
    json += "]}";
  }
  return json + "\n" + indent + "]";
}

void PrintJson(const std::string& path, const std::string& version,
               const hostkit::RecordingHost& host, const Survey& survey) {
  std::string json = "{\n  \"plugin\": " + JsonPath(path) + ",\n";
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
  json +=
      "],\n  \"globals\": " + JsonRecords(host, survey.globals, "  ") + ",\n";
  json += "  \"classes\": [";
  for (size_t i = 0; i < survey.classes.size(); ++i) {
    const ClassAnswers& answers = survey.classes[i];
    json += std::string(i ? "," : "") + "\n    ";
    if (!answers.record) {
      json += "null";
      continue;
    }
    if (!answers.fault.empty()) {
      json += "{\"malformed\": " + JsonString(answers.fault) + "}";
      continue;
    }
    const ClassRecord& c = *answers.record;
    json += "{\"name\": " + JsonText(c.name) +
            ", \"version\": " + std::to_string(c.version) +
            ", \"superName\": " + JsonText(c.superName) +
            ", \"dataSize\": " + std::to_string(c.dataSize) +
            ", \"propertyCount\": " + std::to_string(c.propertyCount) +
            ", \"methodCount\": " + std::to_string(c.methodCount) +
            ", \"eventCount\": " + std::to_string(c.eventCount) +
            ",\n     \"methods\": " +
            (answers.tableFault.empty()
                 ? JsonRecords(host, answers.methods, "     ")
                 : "null");
    if (!answers.tableFault.empty()) {
      json += ", \"malformed\": " + JsonString(answers.tableFault);
    }
    json += "}";
  }
  json += "\n  ]\n}\n";
  fputs(json.c_str(), stdout);
}

const char kUsage[] =
    "usage: localeinfo-inspect [--json | --check | --version] [PLUGIN]\n"
    "       localeinfo-inspect --help\n";

int Usage() {
  fputs(kUsage, stderr);
  return 2;
}

int Help(const std::string& defaultPath) {
  printf(
      "%s\n"
      "Loads a LocaleInfo plugin as its host does and shows what the host\n"
      "sees: the names the plugin asks for, the version it announces, every\n"
      "record it registers and every method's answer now.\n"
      "\n"
      "  PLUGIN     the plugin file's path. A bare name is the file in the\n"
      "             current directory, never a library search. By default\n"
      "             the plugin beside this program:\n"
      "             %s\n"
      "  --json     the same facts as one JSON object\n"
      "  --check    call every method and compare each answer with this\n"
      "             machine's own; a MISMATCH line for each difference\n"
      "  --version  this program's version and the plugin's\n"
      "  --help     this text\n"
      "\n"
      "The file is looked at before it is loaded: anything but a plugin\n"
      "file for this platform is refused, and one for another platform is\n"
      "named with the bundle folder whose inspector loads it.\n"
      "\n"
      "Exit status:\n"
      "  0  the plugin loaded and registered sound records (and, with\n"
      "     --check, every answer is the platform's; with --version, the\n"
      "     plugin carries a version)\n"
      "  1  the file is no plugin for this platform or cannot be loaded;\n"
      "     it registers nothing, or a record that cannot be right; or\n"
      "     (--check) an answer differs from the platform's\n"
      "  2  a usage error\n",
      kUsage, defaultPath.c_str());
  return 0;
}

// The inspector, given its arguments as UTF-8 on Windows and as bytes
// elsewhere.
int Inspect(const std::vector<std::string>& arguments) {
  enum class Mode { kText, kJson, kCheck, kVersion } mode = Mode::kText;
  const std::string defaultPath =
      hostkit::ExecutableDirectory() + hostkit::kPluginFileName;
  const std::string* given = nullptr;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help") {
      return Help(defaultPath);
    } else if (mode == Mode::kText && argument == "--json") {
      mode = Mode::kJson;
    } else if (mode == Mode::kText && argument == "--check") {
      mode = Mode::kCheck;
    } else if (mode == Mode::kText && argument == "--version") {
      mode = Mode::kVersion;
    } else if (argument == "--") {
      if (i + 1 < arguments.size() && !given) given = &arguments[++i];
      if (i + 1 < arguments.size()) return Usage();
    } else if ((argument.size() > 1 && argument[0] == '-') || given) {
      return Usage();
    } else {
      given = &argument;
    }
  }
  if (given && given->empty()) {
    fprintf(stderr, "localeinfo-inspect: the plugin path is empty\n");
    return 1;
  }
  const std::string path = given ? hostkit::FilePath(*given) : defaultPath;
  std::string error = hostkit::LookAtFile(path);
  if (!error.empty()) {
    fprintf(stderr, "localeinfo-inspect: %s\n", error.c_str());
    return 1;
  }
  const std::string version = hostkit::PluginVersion(path);
  if (mode == Mode::kVersion) {
    printf("localeinfo-inspect %s\n%s: %s\n", LOCALEINFO_VERSION, path.c_str(),
           version.empty() ? "no LocaleInfo version" : version.c_str());
    return version.empty() ? 1 : 0;
  }

  hostkit::PluginFile plugin;
  if (!plugin.Open(path, &error)) {
    fprintf(stderr, "localeinfo-inspect: %s\n", error.c_str());
    return 1;
  }
  hostkit::RecordingHost host;
  plugin.entry()(&hostkit::RecordingHost::Resolve);

  // The check reads the records as it finds them: only sound ones.
  const Survey survey = Examine(plugin, host, mode != Mode::kCheck);
  if (mode == Mode::kCheck) {
    if (survey.malformed) {
      for (const std::string& fault : Faults(survey)) {
        printf("MALFORMED %s\n", fault.c_str());
      }
      fprintf(stderr,
              "localeinfo-inspect: %s registers malformed records: not "
              "checked\n",
              path.c_str());
      return 1;
    }
    const std::vector<std::string> mismatches = hostkit::CheckAnswers(host);
    for (const std::string& mismatch : mismatches) {
      printf("MISMATCH %s\n", mismatch.c_str());
    }
    printf("%s: %s\n", path.c_str(),
           mismatches.empty() ? "every answer is the platform's"
                              : "answers differ from the platform's");
    return mismatches.empty() ? 0 : 1;
  }

  if (mode == Mode::kJson) {
    PrintJson(path, version, host, survey);
  } else {
    PrintText(path, version, host, survey);
  }
  if (survey.globals.empty() && survey.classes.empty()) {
    fprintf(stderr, "localeinfo-inspect: %s registers nothing\n", path.c_str());
    return 1;
  }
  if (survey.malformed) {
    for (const std::string& fault : Faults(survey)) {
      fprintf(stderr, "localeinfo-inspect: malformed %s\n", fault.c_str());
    }
    fprintf(stderr, "localeinfo-inspect: %s registers malformed records\n",
            path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

#if defined(_WIN32)
// Windows gives the arguments as UTF-16, which any file name can be
// written in; the ANSI code page cannot spell every one.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.push_back(hostkit::Utf8FromWide(argv[i]));
  }
  return Inspect(arguments);
}
#else
int main(int argc, char** argv) {
  return Inspect(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
