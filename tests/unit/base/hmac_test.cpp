// HMAC-SHA256 on the test cases of RFC 4231 (keys shorter than, as long as and longer than a block, and a tag cut to
// 128 bits), and the comparison of tags.
#include "base/hmac.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

std::string Bytes(size_t n, unsigned char b) { return std::string(n, static_cast<char>(b)); }

std::string Unhex(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  }
  return out;
}

struct HmacCase {
  std::string key, data;
  std::string_view hex;
};

TEST(HmacSha256, Rfc4231Vectors) {
  const HmacCase cases[] = {
      {Bytes(20, 0x0b), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {Bytes(20, 0xaa), Bytes(50, 0xdd), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {Unhex("0102030405060708090a0b0c0d0e0f10111213141516171819"), Bytes(50, 0xcd),
       "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {Bytes(131, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {Bytes(131, 0xaa),
       "This is a test using a larger than block-size key and a larger than block-size data. The key needs to be "
       "hashed before being used by the HMAC algorithm.",
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (const HmacCase& c : cases) {
    EXPECT_EQ(HexDigest(HmacSha256(c.key, c.data)), c.hex) << c.data;
  }
  // Test case 5: the tag cut to its first 128 bits.
  EXPECT_EQ(HexDigest(HmacSha256(Bytes(20, 0x0c), "Test With Truncation")).substr(0, 32),
            "a3b6167473100ee06e0c796c2955552b");
}

TEST(HmacSha256, BlockSizedKeyIsNotHashed) {
  // A 64-byte key is padded with nothing; its digest as a key would give another tag.
  const std::string key = Bytes(64, 0x61);
  const Sha256::Digest hashed = Sha256Of(key);
  EXPECT_NE(
      HexDigest(HmacSha256(key, "abc")),
      HexDigest(HmacSha256(std::string_view(reinterpret_cast<const char*>(hashed.data()), hashed.size()), "abc")));
  // A 65-byte key is hashed first: it tags as its digest does.
  const std::string longer = Bytes(65, 0x61);
  const Sha256::Digest longDigest = Sha256Of(longer);
  EXPECT_EQ(HexDigest(HmacSha256(longer, "abc")),
            HexDigest(HmacSha256(std::string_view(reinterpret_cast<const char*>(longDigest.data()), longDigest.size()),
                                 "abc")));
}

TEST(SameBytes, ComparesWholeStrings) {
  EXPECT_TRUE(SameBytes("", ""));
  EXPECT_TRUE(SameBytes("abc", "abc"));
  EXPECT_FALSE(SameBytes("abc", "abd"));
  EXPECT_FALSE(SameBytes("abc", "ab"));
  EXPECT_FALSE(SameBytes(std::string("a\0b", 3), std::string("a\0c", 3)));
}

}  // namespace
}  // namespace vorn
