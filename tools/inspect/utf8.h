// The one UTF-8 rule the inspector's JSON holds file names to.
#pragma once

#include <stddef.h>

namespace inspect {

// The length of the well-formed UTF-8 sequence at the start of the `left`
// bytes at `p` (no overlong form, no surrogate, nothing above U+10FFFF),
// or 0. `left` is at least 1.
size_t Utf8SequenceLength(const unsigned char* p, size_t left);

}  // namespace inspect
