// Base64 in the standard and URL-safe alphabets, with and without padding (encoding/base64).
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace vorn::base64 {

struct Encoding {
  bool urlSafe = false;  // '-' and '_' in place of '+' and '/'
  bool padded = true;
};
inline constexpr Encoding kStd{false, true}, kURL{true, true}, kRawStd{false, false}, kRawURL{true, false};

void Append(std::string& out, std::string_view in, Encoding enc = kStd);
std::string Encode(std::string_view in, Encoding enc = kStd);
// Decodes; CR and LF are skipped. Errors read "illegal base64 data at input byte N".
Result<std::string> Decode(std::string_view in, Encoding enc = kStd);
// The size of what Decode gives, or its error, without making the bytes.
Result<size_t> DecodedSize(std::string_view in, Encoding enc = kStd);

}  // namespace vorn::base64
