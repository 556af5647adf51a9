// The inspector's printers, each writing a collected report (report.h)
// to standard output through the console (console.h).
#pragma once

#include "tools/inspect/report.h"

namespace inspect {

// The report for people: the file, its version, the names asked for, the
// registrations in order and every answer.
void PrintText(const Report& report);

// The same facts as one JSON object, for scripts.
void PrintJson(const Report& report);

// For --json, when there is no report: one JSON object that holds the
// file's path and the error, with the step the inspection was at (as
// hostkit::StepName names it) and the plugin's call it was in or after (or
// none).
void PrintJsonError(const std::string& path, const std::string& message,
                    const std::string& step, const std::string& call);

// --check: a line for each malformed record, or for each nil answer the
// platform's text is too long for and each answer that differs, then the
// verdict.
void PrintCheck(const Report& report);

// --version: this program's version and the plugin's.
void PrintVersion(const Report& report);

}  // namespace inspect
