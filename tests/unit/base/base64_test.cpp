// Base64 in its four forms, the positions decoding errors name, and the decoded size alone.
#include "base/base64.h"

#include <gtest/gtest.h>

namespace vorn::base64 {
namespace {

TEST(Base64, EncodeAndDecodeEveryForm) {
  struct Case {
    std::string_view plain;
    Encoding enc;
    std::string_view encoded;
  };
  const Case kCases[] = {
      {"", kStd, ""},
      {"f", kStd, "Zg=="},
      {"fo", kStd, "Zm8="},
      {"foo", kStd, "Zm9v"},
      {"\xfb\xff", kStd, "+/8="},
      {"\xfb\xff", kURL, "-_8="},
      {"\xfb\xff", kRawURL, "-_8"},
      {"fo", kRawStd, "Zm8"},
      {"f", kRawStd, "Zg"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Encode(c.plain, c.enc), c.encoded) << c.encoded;
    auto back = Decode(c.encoded, c.enc);
    ASSERT_TRUE(back) << c.encoded << ": " << back.error().Text();
    EXPECT_EQ(*back, c.plain) << c.encoded;
    auto size = DecodedSize(c.encoded, c.enc);
    ASSERT_TRUE(size) << c.encoded;
    EXPECT_EQ(*size, c.plain.size()) << c.encoded;
  }
}

TEST(Base64, DecodeErrors) {
  struct Case {
    std::string_view encoded;
    Encoding enc;
    std::string_view error;
  };
  const Case kCases[] = {
      {"Zg=", kStd, "illegal base64 data at input byte 3"},
      {"Zg", kStd, "illegal base64 data at input byte 2"},
      {"Z===", kStd, "illegal base64 data at input byte 1"},
      {"Zm9v!", kStd, "illegal base64 data at input byte 4"},
      {"-_8=", kStd, "illegal base64 data at input byte 0"},
      {"Zg==Zg==", kStd, "illegal base64 data at input byte 4"},
      {"Zg==", kRawStd, "illegal base64 data at input byte 2"},
      {"Z", kRawStd, "illegal base64 data at input byte 0"},
  };
  for (const auto& c : kCases) {
    auto r = Decode(c.encoded, c.enc);
    ASSERT_FALSE(r) << c.encoded;
    EXPECT_EQ(r.error().Text(), c.error) << c.encoded;
    // The size alone fails alike.
    auto size = DecodedSize(c.encoded, c.enc);
    ASSERT_FALSE(size) << c.encoded;
    EXPECT_EQ(size.error().Text(), c.error) << c.encoded;
  }
  EXPECT_EQ(*Decode("Zm9v\r\nYmFy"), "foobar");
  EXPECT_EQ(*DecodedSize("Zm9v\r\nYmFy"), 6u);
}

}  // namespace
}  // namespace vorn::base64
