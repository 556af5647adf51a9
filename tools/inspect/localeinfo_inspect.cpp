// localeinfo-inspect: loads the plugin as a host would and prints what the
// host sees: the names the plugin asks for, the version it announces, every
// record it registers, and every method's answer right now.
//
//   localeinfo-inspect [--json | --check | --version] [--timeout SECONDS]
//                      [PLUGIN]
//   localeinfo-inspect --help
//
// PLUGIN is a path (a bare name is the file in the current directory); it
// defaults to the plugin beside this program. --json prints the same facts
// as one JSON object, for scripts. --check compares every answer with the
// platform's own and lists the differences. --version prints this
// program's version and the plugin's.
//
// Any file gets a report or an error, never a crash or a hang: the file is
// looked at before it is loaded (a file cut short of what the loader maps
// is refused), every record the plugin registers is judged before anything
// in it is read or called, and the whole inspection runs in a process of
// its own within a time bound (supervise.h), so that a plugin that crashes
// or hangs is told of, with the call that was running. The exit status is
// 1 when the file is no plugin for this platform, cannot be loaded,
// crashes or hangs, registers nothing, registers a record that cannot be
// right, or (with --check) answers differently from the platform; 2 for a
// usage error.
#include <stdio.h>
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "generated/version.h"
#include "tools/hostkit/call.h"
#include "tools/hostkit/check.h"
#include "tools/hostkit/plugin_file.h"
#include "tools/hostkit/recording_host.h"
#include "tools/hostkit/text.h"
#include "tools/hostkit/watch.h"
#include "tools/inspect/console.h"
#include "tools/inspect/supervise.h"

namespace {

using hostkit::Value;

// One call of a registered entry and what it answered.
struct Answer {
  std::string call;  // "DayName(1)"
  Value value;
  std::string nilReason;  // why the platform's own answer is nil, if it is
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
    for (int n = 1; n <= last; ++n) lists.push_back({hostkit::Integer(n)});
    if (signature.parameters[0] == Value::kBoolean) {
      for (const bool b : {true, false}) lists.push_back({hostkit::Boolean(b)});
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
    const std::string shown = hostkit::ShownCall(signature.name, arguments);
    hostkit::Running(hostkit::Step::kCalling, shown);
    const Value value = hostkit::CallEntry(*record, classMethod, arguments);
    result.answers.push_back(
        {shown, value,
         classMethod && value.type == Value::kString && !value.string
             ? hostkit::NilReason(signature.name, arguments)
             : std::string()});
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

// What the arguments ask for: the file's facts as text or as JSON, its
// answers checked, or its version; or no inspection at all, this program's
// help or a usage error.
enum class Mode { kText, kJson, kCheck, kVersion, kHelp, kUsage };

// How long the plugin may take, loaded and called, unless --timeout says.
constexpr unsigned kDefaultSeconds = 20;
constexpr unsigned kMostSeconds = 86400;

struct Options {
  Mode mode = Mode::kText;
  std::string path;    // the plugin's path as given, when `given`
  bool given = false;  // else the plugin beside this program
  unsigned seconds = kDefaultSeconds;
  std::string problem;  // kUsage: what is wrong with the arguments
};

// A whole number of seconds from 1 to kMostSeconds.
bool ReadSeconds(const std::string& text, unsigned* seconds) {
  if (text.empty() || text.size() > 5) return false;
  unsigned value = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return false;
    value = value * 10 + static_cast<unsigned>(digit - '0');
  }
  if (value == 0 || value > kMostSeconds) return false;
  *seconds = value;
  return true;
}

// The options the arguments ask for: kHelp or kUsage (with the problem
// named) as soon as an argument asks for help or is not understood.
Options ParseArguments(const std::vector<std::string>& arguments) {
  Options options;
  const auto usage = [&options](const std::string& problem) {
    options.mode = Mode::kUsage;
    options.problem = problem;
    return options;
  };
  const auto path = [&](const std::string& argument) {
    if (options.given) {
      return usage("one plugin path at most: " + options.path + " and " +
                   argument);
    }
    options.path = argument;
    options.given = true;
    return options;
  };
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const Mode asked = argument == "--json"      ? Mode::kJson
                       : argument == "--check"   ? Mode::kCheck
                       : argument == "--version" ? Mode::kVersion
                                                 : Mode::kText;
    if (argument == "--help") {
      options.mode = Mode::kHelp;
      return options;
    } else if (asked != Mode::kText) {
      if (options.mode != Mode::kText) {
        return usage("one of --json, --check and --version at most");
      }
      options.mode = asked;
    } else if (argument == "--timeout") {
      if (i + 1 == arguments.size() ||
          !ReadSeconds(arguments[++i], &options.seconds)) {
        return usage("--timeout takes a number of seconds, 1 to " +
                     std::to_string(kMostSeconds));
      }
    } else if (argument == "--") {
      for (++i; i < arguments.size(); ++i) {
        if (path(arguments[i]).mode == Mode::kUsage) return options;
      }
    } else if (argument.size() > 1 && argument[0] == '-') {
      return usage("unknown option " + argument);
    } else if (path(argument).mode == Mode::kUsage) {
      return options;
    }
  }
  if (options.given && options.path.empty()) {
    return usage("the plugin path is empty");
  }
  return options;
}

// The plugin file the options name, as the messages show it.
std::string PluginPath(const Options& options) {
  return options.given
             ? hostkit::FilePath(options.path)
             : hostkit::ExecutableDirectory() + hostkit::kPluginFileName;
}

// One registration, in the order the plugin made them: a version, or the
// global function or class at `index` among the report's own.
struct Registration {
  enum Kind { kVersion, kGlobal, kClass } kind;
  HostInteger version = 0;
  size_t index = 0;
};

// Everything the inspector learnt of one file. Collect stops at the first
// step that fails (`error`), and at the version for --version. The plugin
// stays loaded, and the host that entered it kept, for as long as the
// report lives: the printers read the records and the host's strings.
struct Report {
  std::string path;
  std::string error;  // why the file could not be inspected, or empty
  std::string version;
  std::unique_ptr<hostkit::PluginFile> plugin;
  std::unique_ptr<hostkit::RecordingHost> host;
  std::vector<std::string> lookups;
  std::vector<Registration> registrations;
  // Every record the plugin registered, judged, and each sound one called
  // (except with --check) with every argument list.
  std::vector<RecordAnswers> globals;
  std::vector<ClassAnswers> classes;
  bool malformed = false;
  std::vector<std::string> faults;      // each malformed record, one line each
  std::vector<std::string> mismatches;  // --check, with no malformed record
  std::vector<std::string> nils;  // --check: nil answers the platform's text
                                  // is too long for, one line each
};

// The judgement of every record the plugin registered: the globals first,
// then each class's methods, in the order they were registered.
void Examine(Report* report, bool call) {
  const hostkit::PluginFile& plugin = *report->plugin;
  const hostkit::RecordingHost& host = *report->host;
  for (const MethodRecord* record : host.Globals()) {
    report->globals.push_back(Ask(plugin, record, false, call));
    report->malformed |= report->globals.back().malformed;
  }
  for (const ClassRecord* record : host.Classes()) {
    ClassAnswers c{record, hostkit::ClassFault(plugin, record), {}, {}};
    if (c.fault.empty()) {
      c.tableFault = hostkit::MethodTableFault(plugin, *record);
    }
    report->malformed |= !c.fault.empty() || !c.tableFault.empty();
    if (c.fault.empty() && c.tableFault.empty()) {
      for (int i = 0; i < record->methodCount; ++i) {
        c.methods.push_back(Ask(plugin, &record->methods[i], true, call));
        report->malformed |= c.methods.back().malformed;
      }
    }
    report->classes.push_back(std::move(c));
  }
}

// What the plugin asked of the host and registered, in order, once it has
// been called: its methods may look names up (or register) as they run.
// A record registered only then was never judged, and is left out.
void ListEvents(Report* report) {
  report->lookups = report->host->Lookups();
  size_t global = 0, klass = 0;
  for (const hostkit::Event& event : report->host->events) {
    if (event.kind == hostkit::Event::kVersion) {
      report->registrations.push_back(
          {Registration::kVersion, event.version, 0});
    } else if (event.kind == hostkit::Event::kRegisterMethod &&
               global < report->globals.size()) {
      report->registrations.push_back({Registration::kGlobal, 0, global++});
    } else if (event.kind == hostkit::Event::kRegisterClass &&
               klass < report->classes.size()) {
      report->registrations.push_back({Registration::kClass, 0, klass++});
    }
  }
}

// Each record that cannot be right, one line each.
std::vector<std::string> Faults(const Report& report) {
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
  methods("global function", report.globals);
  for (size_t i = 0; i < report.classes.size(); ++i) {
    const ClassAnswers& c = report.classes[i];
    const std::string what = "class " + std::to_string(i + 1);
    if (!c.fault.empty()) faults.push_back(what + ": " + c.fault);
    if (!c.tableFault.empty()) faults.push_back(what + ": " + c.tableFault);
    methods(what + " method", c.methods);
  }
  return faults;
}

// The file looked at, its version read, and (unless only the version is
// asked for) the plugin loaded, entered by a host of ours and its records
// judged and called; with --check, its answers checked.
Report Collect(const Options& options) {
  Report report;
  hostkit::Running(hostkit::Step::kLooking);
  report.path = PluginPath(options);
  report.error = hostkit::LookAtFile(report.path);
  if (!report.error.empty()) return report;
  hostkit::Running(hostkit::Step::kVersion);
  report.version = hostkit::PluginVersion(report.path);
  if (options.mode == Mode::kVersion) return report;

  report.plugin = std::make_unique<hostkit::PluginFile>();
  if (!report.plugin->Open(report.path, &report.error)) return report;
  report.host = std::make_unique<hostkit::RecordingHost>();
  hostkit::Running(hostkit::Step::kCalling, "REALPluginMain");
  report.plugin->entry()(&hostkit::RecordingHost::Resolve);

  // The check reads the records as it finds them: only sound ones.
  const bool check = options.mode == Mode::kCheck;
  Examine(&report, !check);
  if (report.malformed) report.faults = Faults(report);
  if (check && !report.malformed) {
    report.mismatches = hostkit::CheckAnswers(*report.host, &report.nils);
  }
  ListEvents(&report);
  return report;
}

const char* ShownDeclaration(const RecordAnswers& entry) {
  return entry.readable && !entry.record->declaration ? "(none)"
                                                      : DeclarationOf(entry);
}

void PrintText(const Report& report) {
  console::Print(stdout,
                 "Plugin: %s\nVersion: %s\n\nNames asked for, in order:\n",
                 report.path.c_str(),
                 report.version.empty() ? "(none)" : report.version.c_str());
  for (size_t i = 0; i < report.lookups.size(); ++i) {
    console::Print(stdout, "  %zu. %s\n", i + 1, report.lookups[i].c_str());
  }
  console::Print(stdout, "\nRegistrations, in order:\n");
  if (report.globals.empty() && report.classes.empty())
    console::Print(stdout, "  (none)\n");
  for (const Registration& registration : report.registrations) {
    if (registration.kind == Registration::kVersion) {
      console::Print(stdout, "  version %d\n", registration.version);
    } else if (registration.kind == Registration::kGlobal) {
      console::Print(stdout, "  global function: %s\n",
                     ShownDeclaration(report.globals[registration.index]));
    } else {
      const ClassAnswers& answers = report.classes[registration.index];
      if (!answers.fault.empty()) {
        console::Print(stdout, "  class: (%s)\n", answers.fault.c_str());
        continue;
      }
      const ClassRecord& c = *answers.record;
      // A negative count is shown as it is, in the plural.
      const auto counted = [](HostInteger count, const char* one,
                              const char* many) {
        return count < 0
                   ? std::to_string(count) + " " + many
                   : hostkit::Counted(static_cast<uint64_t>(count), one, many);
      };
      console::Print(
          stdout,
          "  class %s: version %d, super class %s, %s per object, %s, %s, "
          "%s\n",
          OrNone(c.name), c.version, OrNone(c.superName),
          counted(c.dataSize, "byte", "bytes").c_str(),
          counted(c.methodCount, "method", "methods").c_str(),
          counted(c.propertyCount, "property", "properties").c_str(),
          counted(c.eventCount, "event", "events").c_str());
      if (!answers.tableFault.empty()) {
        console::Print(stdout, "    (no usable method table: %s)\n",
                       answers.tableFault.c_str());
        continue;
      }
      for (size_t i = 0; i < answers.methods.size(); ++i) {
        console::Print(stdout, "    %2zu. %s\n", i + 1,
                       ShownDeclaration(answers.methods[i]));
      }
    }
  }
  const auto print = [&](const std::string& title,
                         const std::vector<RecordAnswers>& all) {
    if (all.empty()) return;
    console::Print(stdout, "\n%s:\n", title.c_str());
    for (const RecordAnswers& entry : all) {
      if (!entry.notCalled.empty()) {
        console::Print(stdout, "  %s  not called: %s\n", DeclarationOf(entry),
                       entry.notCalled.c_str());
      }
      for (const Answer& answer : entry.answers) {
        std::string shown = hostkit::Shown(*report.host, answer.value);
        if (!answer.nilReason.empty()) shown += " (" + answer.nilReason + ")";
        console::Print(stdout, "  %-24s %s\n", answer.call.c_str(),
                       shown.c_str());
      }
    }
  };
  print("Global functions answer", report.globals);
  for (const ClassAnswers& c : report.classes) {
    if (!c.fault.empty()) continue;
    print(std::string(OrNone(c.record->name)) + " answers", c.methods);
  }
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

// What a JSON string makes of the bytes above 0x7F.
enum class HighBytes {
  // Plugin text, bytes with no declared encoding: each becomes the code
  // point of the same value (\u0080 to \u00FF), so the bytes come back
  // exactly from the string's code points.
  kCodePoints,
  // UTF-8 text: kept as they are.
  kUtf8,
  // A file name: where they are well-formed UTF-8, as they are; any byte
  // that is not as the low surrogate U+DC80 to U+DCFF, the escape that
  // POSIX systems' tools decode a file name's stray bytes to (and back), so
  // the output stays JSON and the name can be found again.
  kFileName,
};

// The bytes as a JSON string: quotes and backslashes escaped, every other
// control character as \u00NN, the high bytes as `high` says.
std::string JsonString(const std::string& text,
                       HighBytes high = HighBytes::kCodePoints) {
  std::string json = "\"";
  const auto escape = [&json](unsigned code) {
    char escaped[8];
    snprintf(escaped, sizeof escaped, "\\u%04x", code);
    json += escaped;
  };
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    const unsigned char byte = bytes[i];
    size_t length = 1;
    if (byte == '"' || byte == '\\') {
      json += '\\';
      json += static_cast<char>(byte);
    } else if (byte < 0x20 || byte == 0x7F) {
      escape(byte);
    } else if (byte < 0x80 || high == HighBytes::kUtf8) {
      json += static_cast<char>(byte);
    } else if (high == HighBytes::kCodePoints) {
      escape(byte);
    } else {
      length = Utf8SequenceLength(bytes + i, text.size() - i);
      if (length == 0) {
        escape(0xDC00u + byte);
        length = 1;
      } else {
        json.append(text, i, length);
      }
    }
    i += length;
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
             ", \"length\": " + std::to_string(bytes.size()) + ", \"utf8\": " +
             JsonString(hostkit::AnsiToUtf8(bytes), HighBytes::kUtf8) + "}";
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
    json +=
        std::string(i ? "," : "") + "\n" + indent +
        "  {\"declaration\": " + JsonText(entry.declaration) +
        ", \"setter\": " +
        (entry.readable && entry.record->setter ? "true" : "null") +
        ", \"type\": " +
        (parsed ? "\"" + std::string(hostkit::TypeName(signature.result)) + "\""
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

void PrintJson(const Report& report) {
  const hostkit::RecordingHost& host = *report.host;
  std::string json =
      "{\n  \"plugin\": " + JsonString(report.path, HighBytes::kFileName) +
      ",\n";
  json += "  \"version\": " +
          (report.version.empty() ? std::string("null")
                                  : JsonString(report.version)) +
          ",\n";
  json += "  \"lookups\": [";
  for (size_t i = 0; i < report.lookups.size(); ++i) {
    json += (i ? ", " : "") + JsonString(report.lookups[i]);
  }
  json += "],\n  \"versions\": [";
  bool first = true;
  for (const Registration& registration : report.registrations) {
    if (registration.kind != Registration::kVersion) continue;
    json += (first ? "" : ", ") + std::to_string(registration.version);
    first = false;
  }
  json +=
      "],\n  \"globals\": " + JsonRecords(host, report.globals, "  ") + ",\n";
  json += "  \"classes\": [";
  for (size_t i = 0; i < report.classes.size(); ++i) {
    const ClassAnswers& answers = report.classes[i];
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
  console::PutText(json.c_str(), stdout);
}

void PrintVersion(const Report& report) {
  console::Print(stdout, "localeinfo-inspect %s\n%s: %s\n", LOCALEINFO_VERSION,
                 report.path.c_str(),
                 report.version.empty() ? "no LocaleInfo version"
                                        : report.version.c_str());
}

void PrintCheck(const Report& report) {
  if (report.malformed) {
    for (const std::string& fault : report.faults) {
      console::Print(stdout, "MALFORMED %s\n", fault.c_str());
    }
    return;
  }
  for (const std::string& nil : report.nils) {
    console::Print(stdout, "NIL %s\n", nil.c_str());
  }
  for (const std::string& mismatch : report.mismatches) {
    console::Print(stdout, "MISMATCH %s\n", mismatch.c_str());
  }
  console::Print(stdout, "%s: %s\n", report.path.c_str(),
                 report.mismatches.empty()
                     ? "every answer is the platform's"
                     : "answers differ from the platform's");
}

// The exit status, with what is wrong with the file on standard error.
int Conclude(const Report& report, Mode mode) {
  const char* path = report.path.c_str();
  if (mode == Mode::kVersion) return report.version.empty() ? 1 : 0;
  if (mode == Mode::kCheck) {
    if (report.malformed) {
      console::Print(stderr,
                     "localeinfo-inspect: %s registers malformed records: not "
                     "checked\n",
                     path);
      return 1;
    }
    return report.mismatches.empty() ? 0 : 1;
  }
  if (report.globals.empty() && report.classes.empty()) {
    console::Print(stderr, "localeinfo-inspect: %s registers nothing\n", path);
    return 1;
  }
  if (report.malformed) {
    for (const std::string& fault : report.faults) {
      console::Print(stderr, "localeinfo-inspect: malformed %s\n",
                     fault.c_str());
    }
    console::Print(
        stderr, "localeinfo-inspect: %s registers malformed records\n", path);
    return 1;
  }
  return 0;
}

const char kUsage[] =
    "usage: localeinfo-inspect [--json | --check | --version]\n"
    "                          [--timeout SECONDS] [PLUGIN]\n"
    "       localeinfo-inspect --help\n";

int Usage(const std::string& problem) {
  console::Print(stderr, "localeinfo-inspect: %s\n", problem.c_str());
  console::PutText(kUsage, stderr);
  return 2;
}

int Help(const std::string& defaultPath) {
  console::Print(
      stdout,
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
      "  --timeout SECONDS\n"
      "             how long the plugin may take, loaded and called, before\n"
      "             it is stopped (1 to %u; %u by default)\n"
      "  --help     this text\n"
      "\n"
      "The output is UTF-8 text. On a Windows console it is written as the\n"
      "console's own characters, so it reads right whatever the code page;\n"
      "redirected to a file or a pipe it stays UTF-8 bytes, on every\n"
      "platform.\n"
      "\n"
      "The file is looked at before it is loaded: anything but a plugin\n"
      "file for this platform is refused, and one for another platform is\n"
      "named with the bundle folder whose inspector loads it; so is a file\n"
      "cut short of the parts the loader maps. The plugin is loaded and\n"
      "called in a process of its own: a crash or a hang there is told\n"
      "with the call that was running.\n"
      "\n"
      "Exit status:\n"
      "  0  the plugin loaded and registered sound records (and, with\n"
      "     --check, every answer is the platform's; with --version, the\n"
      "     plugin carries a version)\n"
      "  1  the file is no plugin for this platform or cannot be loaded;\n"
      "     the plugin crashed or did not return in time; it registers\n"
      "     nothing, or a record that cannot be right; or (--check) an\n"
      "     answer differs from the platform's\n"
      "  2  a usage error\n",
      kUsage, defaultPath.c_str(), kMostSeconds, kDefaultSeconds);
  return 0;
}

// The inspection itself, in the process the inspector supervises: the
// arguments are sound.
int InspectHere(const std::vector<std::string>& arguments) {
  const Options options = ParseArguments(arguments);
  const Report report = Collect(options);
  if (!report.error.empty()) {
    console::Print(stderr, "localeinfo-inspect: %s\n", report.error.c_str());
    return 1;
  }
  hostkit::Running(hostkit::Step::kWriting);
  switch (options.mode) {
    case Mode::kVersion:
      PrintVersion(report);
      break;
    case Mode::kCheck:
      PrintCheck(report);
      break;
    case Mode::kJson:
      PrintJson(report);
      break;
    default:
      PrintText(report);
      break;
  }
  const int status = Conclude(report, options.mode);
  fflush(stdout);
  fflush(stderr);
  hostkit::Running(hostkit::Step::kUnloading);
  return status;  // and the plugin unloaded with the report
}

// The inspector, given its arguments as UTF-8 on Windows and as bytes
// elsewhere.
int Inspect(const std::vector<std::string>& arguments) {
  const Options options = ParseArguments(arguments);
  if (options.mode == Mode::kHelp) {
    return Help(hostkit::ExecutableDirectory() + hostkit::kPluginFileName);
  }
  if (options.mode == Mode::kUsage) return Usage(options.problem);
  const supervise::Outcome outcome =
      supervise::Supervised(arguments, options.seconds, InspectHere);
  if (!outcome.fault.empty()) {
    console::Print(stderr, "localeinfo-inspect: %s: %s\n",
                   PluginPath(options).c_str(), outcome.fault.c_str());
  }
  return outcome.status;
}

}  // namespace

#if defined(_WIN32)
// Windows gives the arguments as UTF-16, which any file name can be
// written in; the ANSI code page cannot spell every one.
int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && !wcscmp(argv[1], supervise::kChildOption)) {
    return supervise::Child(argv[2], InspectHere);
  }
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
