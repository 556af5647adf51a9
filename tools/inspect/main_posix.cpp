// The inspector's entry point on POSIX: the arguments are bytes, as the
// file names they hold are.
#include <string>
#include <vector>

#include "tools/inspect/inspect.h"

int main(int argc, char** argv) {
  return inspect::Inspect(std::vector<std::string>(argv + 1, argv + argc));
}
