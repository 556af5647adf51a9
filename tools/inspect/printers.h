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

// --check: a line for each malformed record, or for each nil answer the
// platform's text is too long for and each answer that differs, then the
// verdict.
void PrintCheck(const Report& report);

// --version: this program's version and the plugin's.
void PrintVersion(const Report& report);

}  // namespace inspect
