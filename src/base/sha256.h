// SHA-256 (FIPS 180-4), for bulk runs: a line of an input file is named by a digest of its bytes, so that a
// results file can tell an edited line from the one it recorded, and a shared input never kept in the clear by its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorn {

// The digest of a message given in pieces of any size: the pieces' concatenation is what is hashed.
class Sha256 {
 public:
  using Digest = std::array<uint8_t, 32>;

  Sha256();
  void Update(std::string_view data);
  // The digest of everything given since construction or the last Finish; the hash then starts over.
  Digest Finish();

 private:
  void Compress(const uint8_t* block);

  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> block_;
  size_t held_ = 0;      // bytes of block_ in use
  uint64_t length_ = 0;  // message length in bytes
};

Sha256::Digest Sha256Of(std::string_view data);
// The digest as 64 lower-case hex digits.
std::string HexDigest(const Sha256::Digest& digest);

}  // namespace vorn
