// Everything the inspector learns of one file, and how it learns it: the
// file looked at, the plugin loaded and entered by a host of ours, and
// every record it registers judged before anything in it is read or
// called. The same judgement of every record serves the report, the JSON
// and --check.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/plugin_abi.h"
#include "tools/hostkit/call.h"
#include "tools/hostkit/plugin_file.h"
#include "tools/hostkit/recording_host.h"
#include "tools/inspect/inspect.h"

namespace inspect {

// One call of a registered entry and what it answered.
struct Answer {
  std::string call;  // "DayName(1)"
  hostkit::Value value;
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
  // --version of a DLL of another platform of the bundle, read without
  // loading it: what the inspector would have said of it otherwise.
  std::string otherPlatform;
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
  std::vector<std::string> nils;   // --check: nil answers the platform's text
                                   // is too long for, one line each
  std::vector<std::string> notes;  // --check: answers that are the
                                   // platform's though its own word differs
};

// The file at `path` looked at, its version read, and (unless `mode` asks
// only for the version) the plugin loaded, entered by a host of ours and
// its records judged and called; with kCheck, its answers checked.
Report Collect(const std::string& path, Mode mode);

// The record's declaration as the messages show it: its text (quoted and
// escaped, as the answers are, where it holds a byte that is no printable
// ASCII), or what keeps it from being read.
std::string DeclarationOf(const RecordAnswers& entry);

}  // namespace inspect
