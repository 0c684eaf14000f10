// Sizes in bytes as people write them: a plain count, or a count with a binary unit ("64KiB", "1 MiB").
#pragma once

#include <cstdint>
#include <string_view>

#include "base/error.h"

namespace vorn {

// A byte count: decimal digits, optionally followed (after spaces or none) by B, KiB, MiB, GiB or TiB, any letter
// case. A text that is none of these, or a size past 2^63 - 1 bytes, is an error that says what a size looks like
// and does not quote the text.
Result<uint64_t> ParseByteSize(std::string_view text);

}  // namespace vorn
