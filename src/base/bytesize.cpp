// Byte counts with binary units, read exactly: no fractions, no decimal kilobytes that a reader could take for
// either.
#include "base/bytesize.h"

#include <cstdint>
#include <limits>

#include "base/strings.h"

namespace vorn {

namespace {

// Reads digits into a count held to the signed 64-bit maximum, then shifts it by the amount its
// lower-cased unit selects from a table.
struct Unit {
  std::string_view name;
  int shift;
};

constexpr Unit kUnits[] = {{"b", 0}, {"kib", 10}, {"mib", 20}, {"gib", 30}, {"tib", 40}};

Error NotASize() {
  return NewError("a size is a byte count, or a whole number with a unit: B, KiB, MiB, GiB or TiB (65536, 64KiB, 1MiB)");
}

}  // namespace

Result<uint64_t> ParseByteSize(std::string_view text) {
  text = TrimSpace(text);
  size_t digits = 0;
  while (digits < text.size() && IsDigit(text[digits])) ++digits;
  if (digits == 0) return Fail(NotASize());
  constexpr uint64_t kMost = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  uint64_t count = 0;
  for (size_t i = 0; i < digits; ++i) {
    const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
    // Tested before multiplying, so the count never wraps: after 922337203685477580 a 7 still
    // fits, an 8 does not.
    if (count > (kMost - digit) / 10) return Fail(NewError("a size is at most 2^63 - 1 bytes"));
    count = count * 10 + digit;
  }
  // The table names are lower case, so this text must be too; "1.5MiB" leaves ".5mib", which
  // matches no unit.
  const std::string unit = ToLowerASCII(TrimSpace(text.substr(digits)));
  if (unit.empty()) return count;
  for (const Unit& u : kUnits) {
    if (unit != u.name) continue;
    // Shifting the limit down avoids overflow: 8388607TiB passes, 8388608TiB fails.
    if (count > (kMost >> u.shift)) return Fail(NewError("a size is at most 2^63 - 1 bytes"));
    return count << u.shift;
  }
  return Fail(NotASize());
}

}  // namespace vorn
