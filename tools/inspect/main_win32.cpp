// The inspector's entry point on Windows, which gives the arguments as
// UTF-16, which any file name can be written in; the ANSI code page cannot
// spell every one. Started with supervise::kChildOption, the program is
// the supervised inspection's process.
#include <wchar.h>

#include <string>
#include <vector>

#include "tools/hostkit/plugin_file.h"
#include "tools/inspect/inspect.h"
#include "tools/inspect/supervise.h"

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && !wcscmp(argv[1], supervise::kChildOption)) {
    return supervise::Child(argv[2], inspect::InspectHere);
  }
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.push_back(hostkit::Utf8FromWide(argv[i]));
  }
  return inspect::Inspect(arguments);
}
