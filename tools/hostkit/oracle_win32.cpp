// The Win32 oracle: the freestanding answers of win32_truth.h, which the
// test programs built with no C++ runtime (tests/bare) hold the plugin to
// as well, as std texts.
#include <stddef.h>

#include "tools/hostkit/oracle.h"
#include "tools/hostkit/win32_truth.h"

namespace hostkit {
namespace {

Oracle::Text Of(const win32::Text& text) {
  if (!text.present) return std::nullopt;
  return std::string(text.bytes, static_cast<size_t>(text.length));
}

}  // namespace

// Windows keeps nothing between questions for the oracle to hold.
struct Oracle::State {};

Oracle::Oracle() = default;
Oracle::~Oracle() = default;

// The locale's answers are methods for the POSIX oracle's sake, which reads
// them in the locale it holds; Windows reads them in the user's at once.
// NOLINTBEGIN(readability-convert-member-functions-to-static)
Oracle::Text Oracle::Item(uint32_t item, int capacity) const {
  win32::Text text;
  win32::Item(item, capacity, &text);
  return Of(text);
}

long Oracle::Length(uint32_t item) const { return win32::ItemLength(item); }

Oracle::Text Oracle::Currency() const {
  win32::Text text;
  win32::Currency(&text);
  return Of(text);
}

bool Oracle::Metric() const { return win32::Metric(); }
// NOLINTEND(readability-convert-member-functions-to-static)

void Oracle::Zone(HostInteger* delta, bool* daylight) {
  win32::Zone(delta, daylight);
}

Oracle::Text Oracle::ComputerName() {
  win32::Text text;
  win32::ComputerName(&text);
  return Of(text);
}

Oracle::Text Oracle::UserName() {
  win32::Text text;
  win32::UserName(&text);
  return Of(text);
}

}  // namespace hostkit
