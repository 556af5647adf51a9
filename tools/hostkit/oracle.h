// What the platform itself answers each question the check asks, asked in
// the checking process: the Win32 calls the plugin makes on Windows
// (oracle_win32.cpp); elsewhere the C library called directly, never the
// plugin's POSIX layer, so that a wrong layer shows as a difference
// (oracle_posix.cpp). The build links the one of its platform.
#pragma once

#include <stdint.h>

#include <memory>
#include <optional>
#include <string>

#include "host/plugin_abi.h"

namespace hostkit {

class Oracle {
 public:
  // A text answer: nullopt for nil.
  using Text = std::optional<std::string>;

  // Reads what the answers depend on as the environment sets it now (on
  // POSIX, the locale each category's variables choose).
  Oracle();
  ~Oracle();
  Oracle(const Oracle&) = delete;
  Oracle& operator=(const Oracle&) = delete;

  // The locale item's text in the user's locale, when it and its terminator
  // fit the capacity.
  Text Item(uint32_t item, int capacity) const;
  // The bytes of the item's whole text, or -1 when there is none.
  long Length(uint32_t item) const;
  // The currency symbol, with a space on the side facing the amount where
  // the platform puts one between them.
  Text Currency() const;
  // Whether the user's locale measures in metric.
  bool Metric() const;

  // The answers that hang on no locale, read when asked, not from the
  // state read at construction.
  //
  // The offset east of Greenwich in force now, in seconds, and whether
  // daylight time is, as Windows presents them; and in `note`, why the
  // platform's own daylight flag says otherwise where it does (empty where
  // it does not).
  static void Zone(HostInteger* delta, bool* daylight, std::string* note);
  // The computer's name and the user's logon name, nil when the platform
  // has none that fits the plugin's buffer.
  static Text ComputerName();
  static Text UserName();

 private:
  struct State;  // the platform's: what its answers are read from
  std::unique_ptr<State> state_;
};

}  // namespace hostkit
