#include "tools/hostkit/watch.h"

#include <string.h>

namespace hostkit {
namespace {
Watch* gWatch = nullptr;
}  // namespace

void WatchWith(Watch* watch) { gWatch = watch; }

Watch* Watched() { return gWatch; }

void Running(Step step, const std::string& call) {
  if (!gWatch) return;
  // The call first, then the step that names it.
  const size_t length =
      call.size() < sizeof gWatch->call ? call.size() : sizeof gWatch->call - 1;
  memcpy(gWatch->call, call.data(), length);
  gWatch->call[length] = '\0';
  gWatch->step = step;
}

}  // namespace hostkit
