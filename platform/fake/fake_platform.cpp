// The platform services answered from the current fake script.
#include "platform/fake/fake_platform.h"

#include <string.h>

#include <mutex>

namespace platform {
namespace fake {
namespace {

Script gScript;
std::vector<Call> gCalls;
std::mutex gCallsMutex;  // methods may run on several threads at once

void Log(Op op, LCID locale = 0, LCTYPE item = 0, int capacity = 0) {
  if (!gScript.logCalls) return;
  const std::lock_guard<std::mutex> lock(gCallsMutex);
  gCalls.push_back(Call{op, locale, item, capacity});
}

// The scripted bytes as they are, with no NUL added: a test may script any.
void WriteRaw(const std::string& bytes, char* buffer, size_t capacity) {
  memcpy(buffer, bytes.data(),  // NOLINT(bugprone-not-null-terminated-result)
         bytes.size() < capacity ? bytes.size() : capacity);
}

// Writes name and its NUL when they fit in *size, then sets *size to the
// name's length, plus one when the call counts the terminator. On overflow
// *size is set to the room needed, as Windows does.
bool WriteName(const NameAnswer& answer, bool countsTerminator, char* buffer,
               DWORD* size) {
  if (!answer.name) return false;
  const std::string& name = *answer.name;
  if (answer.reportedSize) {
    WriteRaw(name, buffer, *size);
    *size = *answer.reportedSize;
    return true;
  }
  if (name.size() + 1 > *size) {
    *size = static_cast<DWORD>(name.size() + 1);
    return false;
  }
  memcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<DWORD>(name.size() + (countsTerminator ? 1 : 0));
  return true;
}

}  // namespace

Script& CurrentScript() { return gScript; }
std::vector<Call>& Calls() { return gCalls; }

ScopedScript::ScopedScript() {
  gScript = Script{};
  gCalls.clear();
}

ScopedScript::~ScopedScript() {
  gScript = Script{};
  gCalls.clear();
}

}  // namespace fake

using fake::gScript;
using fake::Op;

int GetLocaleInfoA(LCID locale, LCTYPE item, char* data, int capacity) {
  fake::Log(Op::kGetLocaleInfo, locale, item, capacity);
  const auto found = gScript.items.find(item);
  const fake::LocaleAnswer* known = found != gScript.items.end()
                                        ? &found->second
                                    : gScript.anyItem ? &*gScript.anyItem
                                                      : nullptr;
  if (!known || capacity <= 0) return 0;
  const fake::LocaleAnswer& answer = *known;
  if (answer.returned) {
    fake::WriteRaw(answer.bytes, data, static_cast<size_t>(capacity));
    return *answer.returned;
  }
  const size_t needed = answer.bytes.size() + 1;
  if (needed > static_cast<size_t>(capacity)) return 0;
  memcpy(data, answer.bytes.c_str(), needed);
  return static_cast<int>(needed);
}

LCID GetUserDefaultLCID() {
  fake::Log(Op::kGetUserDefaultLCID);
  return gScript.userLocale;
}

LCID GetSystemDefaultLCID() {
  fake::Log(Op::kGetSystemDefaultLCID);
  return gScript.systemLocale;
}

DWORD GetTimeZoneInformation(TimeZoneInformation* info) {
  fake::Log(Op::kGetTimeZoneInformation);
  *info = TimeZoneInformation{};
  info->Bias = gScript.bias;
  info->StandardBias = gScript.standardBias;
  info->DaylightBias = gScript.daylightBias;
  return gScript.zoneState;
}

BOOL GetComputerNameA(char* buffer, DWORD* size) {
  fake::Log(Op::kGetComputerName, 0, 0, static_cast<int>(*size));
  return fake::WriteName(gScript.computerName, false, buffer, size);
}

BOOL GetUserNameA(char* buffer, DWORD* size) {
  fake::Log(Op::kGetUserName, 0, 0, static_cast<int>(*size));
  return fake::WriteName(gScript.userName, true, buffer, size);
}

}  // namespace platform
