// The plugin entered in this process by a recording host, over the fake
// platform: the set-up of most unit tests. Each fixture starts from a fresh
// process state: empty host slots, a default fake script, no calls logged.
#pragma once

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "host/plugin_abi.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/fresh_slots.h"
#include "tools/hostkit/call.h"
#include "tools/hostkit/recording_host.h"

namespace testing_support {

class EnteredPlugin {
 public:
  // Enters the plugin with a host that leaves out the named entries.
  explicit EnteredPlugin(std::set<std::string> leftOut = {});

  // The LocaleInfo method declared under this name.
  const MethodRecord& Method(const std::string& name) const;

  hostkit::Value Call(const std::string& name,
                      const std::vector<hostkit::Value>& arguments = {});
  // The bytes of a string result; "" for nil.
  std::string Text(const hostkit::Value& value) const;

  FreshSlots slots;
  platform::fake::ScopedScript script;
  hostkit::RecordingHost host;
};

using hostkit::Boolean;
using hostkit::Double;
using hostkit::Integer;

// The fake's calls of one kind, in order.
std::vector<platform::fake::Call> CallsOf(platform::fake::Op op);

}  // namespace testing_support
