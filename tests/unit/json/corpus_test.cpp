// Replays every input the fuzzer kept through the reader and the writer, so its findings stay fixed.
#include <gtest/gtest.h>

#include <string>

#include "json/json.h"
#include "support/corpus.h"

namespace vorn::json {
namespace {

TEST(CorpusTest, EveryKeptInputBehaves) {
  const auto files = testing::CorpusFiles("json_reader");
  ASSERT_GE(files.size(), 20u);
  size_t parsed = 0;
  for (const auto& file : files) {
    const std::string input = testing::ReadCorpusFile(file);
    const std::string name = file.filename().string();
    auto doc = Document::Parse(input);
    EXPECT_EQ(Valid(input), bool(doc)) << name;
    std::string compact;
    auto res = AppendCompact(compact, input);
    if (!doc) {
      ASSERT_FALSE(res) << name;
      EXPECT_EQ(res.error().Text(), "invalid JSON: " + doc.error().Text()) << name;
      continue;
    }
    ++parsed;
    ASSERT_TRUE(res) << name;
    // The compact form reads back, is a fixed point, and indents into something that reads back.
    auto again = Document::Parse(compact);
    ASSERT_TRUE(again) << name;
    EXPECT_EQ(again->root().type, doc->root().type) << name;
    std::string twice;
    ASSERT_TRUE(AppendCompact(twice, compact)) << name;
    EXPECT_EQ(twice, compact) << name;
    auto indented = Indent(input);
    ASSERT_TRUE(indented) << name;
    std::string fromIndented;
    ASSERT_TRUE(AppendCompact(fromIndented, *indented)) << name;
    EXPECT_EQ(fromIndented, compact) << name;
  }
  EXPECT_GT(parsed, 0u);
}

}  // namespace
}  // namespace vorn::json
