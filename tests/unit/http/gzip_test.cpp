// The gzip reader of answers on its own: the size a whole read reserves, taken from the last member's trailer, is
// one the body can have.
#include "http/gzip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vorn::http {
namespace {

std::string Little(uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  return out;
}

uint32_t Crc32(std::string_view data) {
  uint32_t c = ~0u;
  for (unsigned char b : data) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// One member holding data in a single stored block.
std::string Gzip(std::string_view data) {
  const uint16_t n = static_cast<uint16_t>(data.size());
  std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff\x01", 11);
  out += static_cast<char>(n & 0xff);
  out += static_cast<char>(n >> 8);
  out += static_cast<char>(~n & 0xff);
  out += static_cast<char>((~n >> 8) & 0xff);
  out.append(data);
  return out + Little(Crc32(data)) + Little(static_cast<uint32_t>(data.size()));
}

int64_t Reserved(std::string compressed) {
  auto body = GunzipBody(MemoryBody(std::move(compressed)), -1);
  auto* sized = dynamic_cast<SizedWhenReadWhole*>(body.get());
  EXPECT_NE(sized, nullptr);
  return sized ? sized->PrepareReadAll() : -1;
}

TEST(Gunzip, AWholeReadReservesNoMoreThanTheBodyCanHold) {
  EXPECT_EQ(Reserved(Gzip("twenty-one bytes here")), 21);
  // Text that is no gzip ends in bytes that read as a size of about 1.7 GB; 21 bytes inflate to 21,672 at most.
  EXPECT_LE(Reserved("plain text is no gzip"), 21 * 1032);
  // A trailer that claims more than its member could hold.
  std::string claims = Gzip("abc");
  claims.replace(claims.size() - 4, 4, Little(0xfffffff0u));
  EXPECT_LE(Reserved(claims), static_cast<int64_t>(claims.size()) * 1032);
  auto body = GunzipBody(MemoryBody(Gzip("abc")), -1);
  auto all = ReadAll(*body);
  ASSERT_TRUE(all) << all.error().Text();
  EXPECT_EQ(*all, "abc");
}

}  // namespace
}  // namespace vorn::http
