// SHA-256 on the standard test messages, on the lengths where the padding spills into a block of its own, and on
// messages given in pieces split anywhere.
#include "base/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

struct DigestCase {
  std::string message;
  std::string_view hex;
};

std::vector<DigestCase> DigestCases() {
  return {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrs"
       "tu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      // 55 bytes leave room for the padding in their block, 56 to 63 do not; 64 and 65 cross a block.
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
      {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
  };
}

TEST(Sha256, StandardMessagesAndPaddingBoundaries) {
  for (const DigestCase& c : DigestCases()) {
    EXPECT_EQ(HexDigest(Sha256Of(c.message)), c.hex) << c.message.size() << " bytes";
  }
}

TEST(Sha256, PiecesHashAsTheirConcatenation) {
  for (const DigestCase& c : DigestCases()) {
    if (c.message.size() > 200) continue;
    for (size_t cut = 0; cut <= c.message.size(); ++cut) {
      Sha256 h;
      h.Update(std::string_view(c.message).substr(0, cut));
      h.Update(std::string_view(c.message).substr(cut));
      EXPECT_EQ(HexDigest(h.Finish()), c.hex) << c.message.size() << " bytes cut at " << cut;
    }
    Sha256 bytewise;
    for (char ch : c.message) bytewise.Update(std::string_view(&ch, 1));
    EXPECT_EQ(HexDigest(bytewise.Finish()), c.hex) << c.message.size() << " bytes one at a time";
  }
  // A million bytes in pieces of uneven sizes, none a multiple of the block.
  const std::string million(1000000, 'a');
  Sha256 h;
  for (size_t at = 0, piece = 1; at < million.size(); at += piece, piece = piece * 3 % 1021 + 1) {
    h.Update(std::string_view(million).substr(at, piece));
  }
  EXPECT_EQ(HexDigest(h.Finish()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, FinishStartsOver) {
  Sha256 h;
  h.Update("abc");
  EXPECT_EQ(HexDigest(h.Finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(HexDigest(h.Finish()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  h.Update("ab");
  h.Update("c");
  EXPECT_EQ(HexDigest(h.Finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace vorn
