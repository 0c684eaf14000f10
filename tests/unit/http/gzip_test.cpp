// The gzip reader of answers on its own: the size a whole read reserves, taken from the last member's trailer, is
// one the body can have, and reads of any size meet the same end and the same fault.
#include "http/gzip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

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

// Reads body to its end or its first failure in reads of size bytes: what it decoded and the failure's text.
std::pair<std::string, std::string> ReadIn(std::string compressed, size_t size) {
  auto body = GunzipBody(MemoryBody(std::move(compressed)), -1);
  std::string decoded, buf(size, '\0');
  for (;;) {
    Result<size_t> got = body->Read(buf.data(), size);
    if (!got) return {decoded, got.error().Text()};
    if (*got == 0) return {decoded, ""};
    decoded.append(buf.data(), *got);
  }
}

TEST(Gunzip, SmallReadsMeetTheFaultALargeReadMeets) {
  // The last code of this member is a match that reaches before the start of the output; zlib takes all 21 bytes
  // before it can tell, so a small read finds the input at its end with the match not yet written.
  const std::string corrupt("\x1f\x8b\x08\x00\x00\x6c\x00\x00\x7a\x5c\xcb\xcf\x4b\x18\xf4\x00\x01\x1f\x00\x03\x00", 21);
  const auto whole = ReadIn(corrupt, 64 * 1024);
  EXPECT_EQ(whole.second, "flate: corrupt input before offset 21");
  for (size_t size : {1, 2, 3, 7, 100}) EXPECT_EQ(ReadIn(corrupt, size), whole) << size;
  // A good member read a byte at a time decodes whole.
  const std::string abc = std::string(300, 'a');
  EXPECT_EQ(ReadIn(Gzip(abc), 1), std::make_pair(abc, std::string()));
}

}  // namespace
}  // namespace vorn::http
