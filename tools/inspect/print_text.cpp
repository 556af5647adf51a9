// The inspector's text output: the report, --check's lines and --version.
#include <stdio.h>

#include "generated/version.h"
#include "tools/hostkit/text.h"
#include "tools/inspect/console.h"
#include "tools/inspect/printers.h"

namespace inspect {
namespace {

// Turns a finished Report into lines on standard output, changing nothing in it and calling
// nothing in the plugin. PrintText goes through the report twice: first the registrations in their
// order, then the answers, global functions before classes. Both passes test a class's fault
// before they touch its record, because a faulty record may not be read. PrintCheck and
// PrintVersion need only the strings Collect has stored, while PrintText also needs the report's
// host to show values.
const char* OrNone(const char* text) { return text ? text : "(none)"; }

// Testing `readable` first keeps a null or outside record from being dereferenced; DeclarationOf
// words those cases itself.
std::string ShownDeclaration(const RecordAnswers& entry) {
  return entry.readable && !entry.record->declaration ? "(none)"
                                                      : DeclarationOf(entry);
}

}  // namespace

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
  // ListEvents numbers globals and classes separately, so a global, a class and another global
  // carry the indexes 0, 0 and 1. It leaves out records that were never judged, which keeps each
  // index within its vector.
  for (const Registration& registration : report.registrations) {
    if (registration.kind == Registration::kVersion) {
      console::Print(stdout, "  version %d\n", registration.version);
    } else if (registration.kind == Registration::kGlobal) {
      console::Print(
          stdout, "  global function: %s\n",
          ShownDeclaration(report.globals[registration.index]).c_str());
    } else {
      const ClassAnswers& answers = report.classes[registration.index];
      // This must come before the record is dereferenced below.
      if (!answers.fault.empty()) {
        console::Print(stdout, "  class: (%s)\n", answers.fault.c_str());
        continue;
      }
      const ClassRecord& c = *answers.record;
      // A negative count is shown as it is, in the plural.
      const auto counted = [](HostInteger count, const char* one,
                              const char* many) {
        // The sign is tested before the cast, which would turn -1 into 18446744073709551615; -1
        // methods reads "-1 methods".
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
      // The class's own fields were readable, so its line is already out; only the method list is
      // withheld.
      if (!answers.tableFault.empty()) {
        console::Print(stdout, "    (no usable method table: %s)\n",
                       answers.tableFault.c_str());
        continue;
      }
      for (size_t i = 0; i < answers.methods.size(); ++i) {
        console::Print(stdout, "    %2zu. %s\n", i + 1,
                       ShownDeclaration(answers.methods[i]).c_str());
      }
    }
  }
  const auto print = [&](const std::string& title,
                         const std::vector<RecordAnswers>& all) {
    if (all.empty()) return;
    console::Print(stdout, "\n%s:\n", title.c_str());
    for (const RecordAnswers& entry : all) {
      // Ask gives a record it did not call a reason and no answers, so such an entry prints this
      // one line and the loop below does nothing.
      if (!entry.notCalled.empty()) {
        console::Print(stdout, "  %s  not called: %s\n",
                       DeclarationOf(entry).c_str(), entry.notCalled.c_str());
      }
      for (const Answer& answer : entry.answers) {
        std::string shown = hostkit::Shown(*report.host, answer.value);
        if (!answer.nilReason.empty()) shown += " (" + answer.nilReason + ")";
        // The call is padded to 24 columns so that the values line up; a longer call is not cut,
        // it only pushes its value right.
        console::Print(stdout, "  %-24s %s\n", answer.call.c_str(),
                       shown.c_str());
      }
    }
  };
  print("Global functions answer", report.globals);
  for (const ClassAnswers& c : report.classes) {
    // The title below reads the record's name. A class with only a table fault passes this test,
    // but has no methods, so `print` leaves out its title too.
    if (!c.fault.empty()) continue;
    print(std::string(OrNone(c.record->name)) + " answers", c.methods);
  }
}

// With Mode::kVersion Collect returns before it creates the plugin or the host, so neither may be
// used here.
void PrintVersion(const Report& report) {
  console::Print(stdout, "localeinfo-inspect %s\n%s: %s\n", LOCALEINFO_VERSION,
                 report.path.c_str(),
                 report.version.empty() ? "no LocaleInfo version"
                                        : report.version.c_str());
}

void PrintCheck(const Report& report) {
  // Collect skips the comparison when a record is malformed. Without this return, the empty
  // mismatch list would print the verdict that every answer is the platform's.
  if (report.malformed) {
    for (const std::string& fault : report.faults) {
      console::Print(stdout, "MALFORMED %s\n", fault.c_str());
    }
    return;
  }
  for (const std::string& nil : report.nils) {
    console::Print(stdout, "NIL %s\n", nil.c_str());
  }
  for (const std::string& note : report.notes) {
    console::Print(stdout, "NOTE %s\n", note.c_str());
  }
  for (const std::string& mismatch : report.mismatches) {
    console::Print(stdout, "MISMATCH %s\n", mismatch.c_str());
  }
  // Only mismatches decide the verdict: two NIL lines and no MISMATCH still end in "every answer
  // is the platform's".
  console::Print(stdout, "%s: %s\n", report.path.c_str(),
                 report.mismatches.empty()
                     ? "every answer is the platform's"
                     : "answers differ from the platform's");
}

}  // namespace inspect
