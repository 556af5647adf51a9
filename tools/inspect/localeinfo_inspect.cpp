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
//
// This file holds the command line and the flow: the facts are collected
// in report.cpp, written by print_text.cpp and print_json.cpp, and the
// help is help.cpp's; main_posix.cpp and main_win32.cpp are the entry
// points.
#include <stdio.h>

#include <string>
#include <vector>

#include "tools/hostkit/plugin_file.h"
#include "tools/hostkit/watch.h"
#include "tools/inspect/console.h"
#include "tools/inspect/help.h"
#include "tools/inspect/inspect.h"
#include "tools/inspect/printers.h"
#include "tools/inspect/report.h"
#include "tools/inspect/supervise.h"

namespace inspect {
namespace {

// What the command line asks for.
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

// The exit status, with what is wrong with the file on standard error.
int Conclude(const Report& report, Mode mode) {
  const char* path = report.path.c_str();
  if (mode == Mode::kVersion) {
    // The version of a DLL this inspector cannot load, and which program
    // of the bundle does.
    if (!report.otherPlatform.empty()) {
      console::Print(stderr, "localeinfo-inspect: %s\n",
                     report.otherPlatform.c_str());
    }
    return report.version.empty() ? 1 : 0;
  }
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

}  // namespace

int InspectHere(const std::vector<std::string>& arguments) {
  const Options options = ParseArguments(arguments);
  const Report report = Collect(PluginPath(options), options.mode);
  if (!report.error.empty()) {
    console::Print(stderr, "localeinfo-inspect: %s\n", report.error.c_str());
    if (options.mode == Mode::kJson) {
      PrintJsonError(report.path, report.error,
                     hostkit::StepName(hostkit::Current()), {});
    }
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
  // The report is written out before the plugin is unloaded, so that a
  // plugin that faults as it unloads cannot take it with it; a stream that
  // cannot be written has no one left to tell.
  (void)fflush(stdout);
  (void)fflush(stderr);
  hostkit::Running(hostkit::Step::kUnloading);
  return status;  // and the plugin unloaded with the report
}

int Inspect(const std::vector<std::string>& arguments) {
  const Options options = ParseArguments(arguments);
  if (options.mode == Mode::kHelp) {
    return Help(hostkit::ExecutableDirectory() + hostkit::kPluginFileName);
  }
  if (options.mode == Mode::kUsage) return Usage(options.problem);
  const supervise::Outcome outcome =
      supervise::Supervised(arguments, options.seconds, InspectHere);
  if (!outcome.fault.empty()) {
    const std::string path = PluginPath(options);
    console::Print(stderr, "localeinfo-inspect: %s: %s\n", path.c_str(),
                   outcome.fault.c_str());
    // Unless the child was writing its own, the error as the JSON output.
    if (options.mode == Mode::kJson && outcome.step != "writing" &&
        outcome.step != "unloading" && outcome.step != "finished") {
      PrintJsonError(path, path + ": " + outcome.fault, outcome.step,
                     outcome.call);
    }
  }
  return outcome.status;
}

}  // namespace inspect
