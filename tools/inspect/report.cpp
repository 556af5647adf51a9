// The inspection's facts: the file looked at and loaded, and every record
// the plugin registers judged, then called with each argument list, or
// (--check) held to the platform's own answers.
#include "tools/inspect/report.h"

#include "tools/hostkit/check.h"
#include "tools/hostkit/text.h"
#include "tools/hostkit/watch.h"

namespace inspect {
namespace {

using hostkit::Value;

// The argument lists each method is called with: days 1..7, months 1..13,
// both Booleans, and one plain value for anything else.
std::vector<std::vector<Value>> ArgumentLists(
    const hostkit::Signature& signature) {
  if (signature.parameters.empty()) return {{}};
  if (signature.parameters.size() == 1) {
    std::vector<std::vector<Value>> lists;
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
// host can call it; otherwise why not.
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

}  // namespace

std::string DeclarationOf(const RecordAnswers& entry) {
  if (entry.declaration) return hostkit::ShownName(entry.declaration);
  if (!entry.record) return "(a null record)";
  if (!entry.readable) return "(a record outside the plugin)";
  return entry.record->declaration ? "(a declaration outside the plugin)"
                                   : "(no declaration)";
}

Report Collect(const std::string& path, Mode mode) {
  Report report;
  hostkit::Running(hostkit::Step::kLooking);
  report.path = path;
  bool versionOnly = false;
  report.error = hostkit::LookAtFile(report.path, &versionOnly);
  if (!report.error.empty() && !(versionOnly && mode == Mode::kVersion)) {
    return report;
  }
  hostkit::Running(hostkit::Step::kVersion);
  report.version = hostkit::PluginVersion(report.path);
  if (!report.error.empty() && !report.version.empty()) {
    report.otherPlatform = std::move(report.error);
    report.error.clear();
  }
  if (mode == Mode::kVersion) return report;

  report.plugin = std::make_unique<hostkit::PluginFile>();
  if (!report.plugin->Open(report.path, &report.error)) return report;
  report.host = std::make_unique<hostkit::RecordingHost>();
  hostkit::Running(hostkit::Step::kCalling, "REALPluginMain");
  report.plugin->entry()(&hostkit::RecordingHost::Resolve);
  hostkit::Returned();

  // The check reads the records as it finds them: only sound ones.
  const bool check = mode == Mode::kCheck;
  Examine(&report, !check);
  if (report.malformed) report.faults = Faults(report);
  if (check && !report.malformed) {
    report.mismatches =
        hostkit::CheckAnswers(*report.host, &report.nils, &report.notes);
  }
  ListEvents(&report);
  return report;
}

}  // namespace inspect
