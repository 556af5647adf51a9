/*
 * Enters the plugin through a host that records what it registers, then finds a method's record by
 * name and calls its entry through hostkit, so that a test works with names and values instead of
 * function pointers.
 */
#include "tests/support/plugin_fixture.h"

#include <stdio.h>
#include <stdlib.h>

namespace testing_support {

EnteredPlugin::EnteredPlugin(std::set<std::string> leftOut)
    : host(std::move(leftOut)) {
  // Runs once the members are built in their declared order: slots cleared, then the script, then
  // the host. Registration therefore lands in a fresh state.
  REALPluginMain(&hostkit::RecordingHost::Resolve);
}

const MethodRecord& EnteredPlugin::Method(const std::string& name) const {
  for (const ClassRecord* c : host.Classes()) {
    if (const MethodRecord* method = hostkit::FindMethod(*c, name)) {
      return *method;
    }
  }
  fprintf(stderr, "no method %s registered\n", name.c_str());
  abort();
}

// (Not const: the plugin's answer is built in this object's host.)
// NOLINTNEXTLINE(readability-make-member-function-const)
hostkit::Value EnteredPlugin::Call(
    const std::string& name, const std::vector<hostkit::Value>& arguments) {
  return hostkit::CallEntry(Method(name), true, arguments);
}

std::string EnteredPlugin::Text(const hostkit::Value& value) const {
  return host.Text(value.string);
}

std::vector<platform::fake::Call> CallsOf(platform::fake::Op op) {
  std::vector<platform::fake::Call> calls;
  for (const auto& call : platform::fake::Calls()) {
    if (call.op == op) calls.push_back(call);
  }
  return calls;
}

}  // namespace testing_support
