// The built plugin called from 16 threads at once, 100,000 calls each across
// all its methods: every answer equal to the one the same call gives on a
// single thread.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tools/hostkit/call.h"
#include "tools/hostkit/plugin_file.h"
#include "tools/hostkit/recording_host.h"
#include "tools/hostkit/text.h"

namespace {

using hostkit::Value;

// One call of the mix with the answer it must give. The list is completed before the threads start
// and they only read it, so it needs no lock.
struct Call {
  const MethodRecord* record;
  std::vector<Value> arguments;
  Value expected;
  std::string expectedText;  // for a string answer
};

bool Same(const hostkit::RecordingHost& host, const Call& call,
          const Value& answer) {
  const Value& e = call.expected;
  if (e.type == Value::kString) {
    // Nil matches only nil: the negations compare whether each handle is null, and the bytes are
    // compared only when neither is. The handles themselves may differ.
    return !answer.string == !e.string &&
           (!e.string || host.View(answer.string) == call.expectedText);
  }
  return hostkit::SameScalar(answer, e);
}

TEST(Threads, ManyThreadsGetTheSingleThreadedAnswers) {
  hostkit::RecordingHost host(
      {}, hostkit::RecordingHost::Strings::kLatestPerThread);
  hostkit::PluginFile file;
  std::string error;
  ASSERT_TRUE(file.Open(
      hostkit::ExecutableDirectory() + hostkit::kPluginFileName, &error))
      << error;
  file.entry()(&hostkit::RecordingHost::Resolve);
  ASSERT_EQ(host.Classes().size(), 1u);
  const ClassRecord* const record = host.Classes()[0];
  const ClassRecord& c = *record;

  std::vector<Call> calls;
  for (int i = 0; i < c.methodCount; ++i) {
    hostkit::Signature signature;
    ASSERT_TRUE(
        hostkit::ParseDeclaration(c.methods[i].declaration, &signature));
    if (signature.parameters.empty()) {
      // The Integer value only fills the place of the expected answer, which the loop over the
      // finished list overwrites.
      calls.push_back({&c.methods[i], {}, Value{Value::kInteger}, {}});
      continue;
    }
    // Values inside and on both sides of the seven days and twelve months. A Boolean parameter
    // takes the lowest bit, so 12 gives false and -1 gives true. Only the first parameter is
    // filled; a method declaring two would make CallEntry stop the process.
    for (HostInteger n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, -1}) {
      Value argument{signature.parameters[0]};
      argument.integer = n;
      argument.boolean = static_cast<HostBoolean>(n & 1);
      calls.push_back({&c.methods[i], {argument}, Value{Value::kInteger}, {}});
    }
  }
  for (Call& call : calls) {
    call.expected = hostkit::CallEntry(*call.record, true, call.arguments);
    if (call.expected.string)
      call.expectedText = host.Text(call.expected.string);
  }

  constexpr int kThreads = 16;
  constexpr int kCallsPerThread = 100000;
  std::atomic<int> mismatches{0};
  // Each thread writes only its own element and the vector never grows, so the texts need no lock;
  // the shared count is atomic.
  std::vector<std::string> firstMismatch(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kCallsPerThread; ++i) {
        // Threads start at different calls and step by seven. The fifteen declared methods give 70
        // calls (ten plain, five with twelve arguments), so thread 3 takes 3, 10, 17 and so on to
        // 66, then 3 again; the sixteen threads together cover the list.
        const Call& call = calls[static_cast<size_t>(i * 7 + t) % calls.size()];
        const Value answer =
            hostkit::CallEntry(*call.record, true, call.arguments);
        if (!Same(host, call, answer)) {
          ++mismatches;
          if (firstMismatch[t].empty()) {
            firstMismatch[t] = std::string(call.record->declaration) + ": " +
                               hostkit::Shown(host, answer);
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
  for (const std::string& mismatch : firstMismatch) {
    if (!mismatch.empty()) ADD_FAILURE() << mismatch;
  }
}

}  // namespace
