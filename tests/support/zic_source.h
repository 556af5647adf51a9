// A temporary folder for zone files made with zic at test time, holding
// their source text as zones.zi.
#pragma once

#include <stdlib.h>

#include <string>

#include "tests/support/whole_file.h"

// The folder, made from `pattern` (mkdtemp's, ending in XXXXXX), with
// `text` written to its zones.zi; empty when either fails.
inline std::string ZicSourceFolder(std::string pattern,
                                   const std::string& text) {
  if (!mkdtemp(pattern.data())) return std::string();
  return WriteWhole(pattern + "/zones.zi", text) ? pattern : std::string();
}
