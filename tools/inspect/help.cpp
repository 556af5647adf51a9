// The inspector's help text and usage line.
#include "tools/inspect/help.h"

#include <stdio.h>

#include "tools/inspect/console.h"
#include "tools/inspect/inspect.h"

namespace inspect {
namespace {

// Prints the two answers the inspector gives without starting an inspection: Inspect returns the
// result of Help or Usage as the exit status before it reaches Supervised. Both show this
// synopsis, so an option added to ParseArguments needs a change here and in the longer text below.
// It ends in a newline, which both callers rely on.
const char kUsage[] =
    "usage: localeinfo-inspect [--json | --check | --version]\n"
    "                          [--timeout SECONDS] [PLUGIN]\n"
    "       localeinfo-inspect --help\n";

}  // namespace

int Usage(const std::string& problem) {
  // The problem may quote an argument as typed, so it goes in through %s: a percent sign in it is
  // printed, not read as a conversion.
  console::Print(stderr, "localeinfo-inspect: %s\n", problem.c_str());
  console::PutText(kUsage, stderr);
  // Kept apart from 1, which stands for a failed inspection; the exit status list in Help promises
  // the same numbers.
  return 2;
}

int Help(const std::string& defaultPath) {
  // The four conversions take their arguments in order: synopsis, default path, longest and
  // default timeout, so the last pair reads "1 to 86400; 20 by default". This is a format string,
  // so a literal percent sign added to it must be doubled. The text outgrows VPrint's 1024-byte
  // buffer and is formatted a second time into a string of the measured length.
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
  // Success even when the stream refuses the text, as Print's result is not looked at.
  return 0;
}

}  // namespace inspect
