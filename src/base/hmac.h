// HMAC-SHA256 (RFC 2104 over FIPS 180-4): a tag only the holder of the key can make, so that a text handed to someone
// else and given back can be told from one they changed or made up.
#pragma once

#include <string>
#include <string_view>

#include "base/sha256.h"

namespace vorn {

Sha256::Digest HmacSha256(std::string_view key, std::string_view message);

// Whether two byte strings are equal, in a time that does not depend on where they first differ.
bool SameBytes(std::string_view a, std::string_view b);

}  // namespace vorn
