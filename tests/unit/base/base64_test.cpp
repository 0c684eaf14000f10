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

// The size alone is Decode's size or Decode's error, for every input: plain symbols, fills in and out of place, line
// breaks, bytes of neither alphabet, and long inputs whose odd byte stands anywhere in or after a block of sixteen.
TEST(Base64, SizeIsDecodesSizeForEveryInput) {
  const Encoding kEncodings[] = {kStd, kURL, kRawStd, kRawURL};
  auto same = [](std::string_view in, Encoding enc) {
    Result<std::string> bytes = Decode(in, enc);
    Result<size_t> size = DecodedSize(in, enc);
    ASSERT_EQ(bool(size), bool(bytes)) << in << " urlSafe=" << enc.urlSafe << " padded=" << enc.padded;
    if (bytes) {
      EXPECT_EQ(*size, bytes->size()) << in;
    } else {
      EXPECT_EQ(size.error().Text(), bytes.error().Text()) << in;
    }
  };
  // Every short input over a few telling characters.
  constexpr std::string_view kLetters = "AQ-+=\n!";
  std::string in;
  for (size_t length = 0; length <= 5; ++length) {
    size_t count = 1;
    for (size_t i = 0; i < length; ++i) count *= kLetters.size();
    for (size_t n = 0; n < count; ++n) {
      in.clear();
      for (size_t i = 0, k = n; i < length; ++i, k /= kLetters.size()) in += kLetters[k % kLetters.size()];
      for (Encoding enc : kEncodings) same(in, enc);
    }
  }
  // Long inputs of letters and digits (both alphabets have them) with every byte in every place, before each ending
  // a group may have.
  constexpr std::string_view kShared = "QUJDZGVmaGlqa2xt0189AZaz";
  for (size_t length : {32, 35}) {
    std::string base;
    for (size_t i = 0; i < length; ++i) base += kShared[i % kShared.size()];
    for (std::string_view ending : {"", "=", "==", "\r\n"}) {
      for (size_t at = 0; at < length; ++at) {
        for (int b = 0; b < 256; ++b) {
          in = base;
          in[at] = static_cast<char>(b);
          in += ending;
          for (Encoding enc : kEncodings) same(in, enc);
        }
      }
    }
  }
}

}  // namespace
}  // namespace vorn::base64
