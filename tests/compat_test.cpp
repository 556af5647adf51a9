// The global compatibility functions: what the host receives, in what order,
// and the zero values they answer whatever the arguments.
#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>

#include <limits>

#include "tests/support/declarations.h"
#include "tests/support/plugin_fixture.h"

namespace {

using hostkit::Value;
using testing_support::Double;
using testing_support::EnteredPlugin;
using testing_support::Integer;

TEST(GlobalFunctions, ArriveInRegistrationOrderWithTheirExactTexts) {
  const auto& kDeclarations = testing_support::kGlobalDeclarations;
  EnteredPlugin plugin;
  const auto globals = plugin.host.Globals();
  ASSERT_EQ(globals.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(kDeclarations[i]);
    EXPECT_STREQ(globals[i]->declaration, kDeclarations[i]);
    EXPECT_EQ(globals[i]->setter, nullptr);
    EXPECT_NE(globals[i]->entry, nullptr);
  }
  // One array in table order: the last two registrations are swapped.
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(globals[i + 1], globals[i] + 1);
  // The sixth registration is the record at table index 6 and the seventh the one at index 5. The
  // expected texts above are in registration order, so moving a record in the table or swapping
  // the calls breaks one of these checks.
  EXPECT_EQ(globals[5], globals[0] + 6);
  EXPECT_EQ(globals[6], globals[0] + 5);
}

TEST(GlobalFunctions, AnswerZeroWhateverTheArguments) {
  const double kNan = std::numeric_limits<double>::quiet_NaN();
  const double kInfinity = std::numeric_limits<double>::infinity();
  const HostInteger kIntegers[] = {0, 1, -1, 7, INT32_MAX, INT32_MIN};
  // Both zeros, large magnitudes of either sign, NaN and the infinities: values that would show up
  // in the answer if a function computed with its argument.
  const double kSeconds[] = {0.0,  -0.0,      1.5e9,     -1e300,
                             kNan, kInfinity, -kInfinity};
  EnteredPlugin plugin;
  // An answer is available, yet the last check requires that nobody asks for it.
  plugin.script->items[0x1D] = {"/", {}};
  const auto globals = plugin.host.Globals();
  ASSERT_EQ(globals.size(), 7u);
  for (const MethodRecord* record : globals) {
    SCOPED_TRACE(record->declaration);
    // The argument lists are built from each parsed declaration, so the shapes need no table of
    // their own here.
    hostkit::Signature signature;
    ASSERT_TRUE(hostkit::ParseDeclaration(record->declaration, &signature));
    std::vector<std::vector<Value>> argumentLists;
    // One empty list, so that a function without parameters is still called once.
    if (signature.parameters.empty()) argumentLists.push_back({});
    for (HostInteger n : kIntegers) {
      if (signature.parameters.size() == 1) {
        argumentLists.push_back({Integer(n)});
      } else if (signature.parameters.size() == 2 &&
                 signature.parameters[0] == Value::kInteger) {
        // Six by six integers, 36 calls for each such function.
        for (HostInteger m : kIntegers) {
          argumentLists.push_back({Integer(n), Integer(m)});
        }
      } else if (signature.parameters.size() == 2) {
        // Seven doubles by six integers, 42 calls. A declaration of a new shape needs its own
        // branch, since without a list its function is not called.
        for (double seconds : kSeconds) {
          argumentLists.push_back({Double(seconds), Integer(n)});
        }
      }
    }
    for (const auto& arguments : argumentLists) {
      const Value value = hostkit::CallEntry(*record, false, arguments);
      // These fields are checked whatever the declared result type, so those the answer does not
      // use must be zero too.
      EXPECT_EQ(value.string, nullptr);
      EXPECT_EQ(value.integer, 0);
      EXPECT_EQ(value.color, 0u);
    }
  }
  // None of them builds a string or asks the platform anything.
  EXPECT_EQ(plugin.host.builderCalls(), 0);
  EXPECT_TRUE(platform::fake::Calls().empty());
}

}  // namespace
