// The line index of a bulk input: line numbers that count blank lines, line endings kept out of the text and the
// key however the bytes arrive, the errors of a file with no line, and inputs that must be copied first.
#include "cli/bulk_lines.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "unit/cli/bulk_fixture.h"

namespace vorn::cli {
namespace {

static_assert(sizeof(BulkLine) == 24, "the index costs 24 bytes a line");

struct LineWant {
  uint32_t number;
  std::string_view text;
};

struct IndexCase {
  std::string_view name;
  std::string_view input;
  uint32_t count;
  std::vector<LineWant> lines;
};

const IndexCase kIndexCases[] = {
    {"lf", "a\nb\n", 2, {{1, "a"}, {2, "b"}}},
    {"blank lines count", "a\n\n  \n{\"x\":1}\n", 4, {{1, "a"}, {4, "{\"x\":1}"}}},
    {"last line without newline", "a\n{\"x\":1}", 2, {{1, "a"}, {2, "{\"x\":1}"}}},
    {"crlf", "a\r\n\r\nb\r\n", 3, {{1, "a"}, {3, "b"}}},
    {"a cr not before lf is text", "a\r\r\nb\rc\n", 2, {{1, "a\r"}, {2, "b\rc"}}},
    {"a cr at the end of the file ends the line", "a\nb\r", 2, {{1, "a"}, {2, "b"}}},
    {"blank is spaces, tabs and cr", "\r\n\t \r\n \f\nx\n\n\n", 6, {{3, " \f"}, {4, "x"}}},
    {"surrounding white space stays in the text", "  {}  \n", 1, {{1, "  {}  "}}},
};

// Feeds input whole, in two pieces cut at every position, and byte by byte: the index is the same.
std::vector<std::vector<std::string_view>> Splits(std::string_view input) {
  std::vector<std::vector<std::string_view>> out;
  out.push_back({input});
  for (size_t cut = 0; cut <= input.size(); ++cut) out.push_back({input.substr(0, cut), input.substr(cut)});
  std::vector<std::string_view> bytes;
  for (size_t i = 0; i < input.size(); ++i) bytes.push_back(input.substr(i, 1));
  out.push_back(bytes);
  return out;
}

TEST(BulkLineIndex, NumbersTextsAndKeysHoweverTheBytesArrive) {
  for (const IndexCase& c : kIndexCases) {
    for (const auto& pieces : Splits(c.input)) {
      BulkLineIndexer indexer;
      for (std::string_view piece : pieces) indexer.Add(piece);
      auto index = indexer.Finish("in.jsonl");
      ASSERT_TRUE(index) << c.name << ": " << index.error().Text();
      EXPECT_EQ(index->count(), c.count) << c.name;
      ASSERT_EQ(index->lines().size(), c.lines.size()) << c.name;
      for (size_t i = 0; i < c.lines.size(); ++i) {
        const BulkLine& got = index->lines()[i];
        EXPECT_EQ(got.number, c.lines[i].number) << c.name;
        EXPECT_EQ(c.input.substr(got.offset, got.length), c.lines[i].text) << c.name << " line " << got.number;
        EXPECT_EQ(got.key, LineKey(c.lines[i].text)) << c.name << " line " << got.number;
        EXPECT_EQ(index->Find(got.number), &got) << c.name;
        EXPECT_EQ(index->IndexOf(got), i) << c.name;
      }
    }
  }
}

// A stream gives the same lines, numbers, offsets and keys as the index of the same bytes, whichever reads bring
// them.
TEST(BulkLineStream, TakesTheLinesTheIndexWouldHold) {
  for (const IndexCase& c : kIndexCases) {
    for (const auto& pieces : Splits(c.input)) {
      int fds[2];
      ASSERT_EQ(::pipe(fds), 0);
      BulkLineStream stream(fds[0], "standard input");
      std::vector<BulkLineStream::Taken> got;
      for (std::string_view piece : pieces) {
        ASSERT_EQ(::write(fds[1], piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
        while (auto line = stream.Next()) got.push_back(std::move(*line));
      }
      ::close(fds[1]);
      stream.WaitLine();
      while (auto line = stream.Next()) got.push_back(std::move(*line));
      EXPECT_TRUE(stream.ended()) << c.name;
      EXPECT_FALSE(stream.failed()) << c.name;
      EXPECT_EQ(stream.count(), c.count) << c.name;
      ASSERT_EQ(got.size(), c.lines.size()) << c.name;
      for (size_t i = 0; i < c.lines.size(); ++i) {
        EXPECT_EQ(got[i].line.number, c.lines[i].number) << c.name;
        EXPECT_EQ(got[i].text, c.lines[i].text) << c.name;
        EXPECT_EQ(c.input.substr(got[i].line.offset, got[i].line.length), c.lines[i].text) << c.name;
        EXPECT_EQ(got[i].line.key, LineKey(c.lines[i].text)) << c.name;
      }
      ::close(fds[0]);
    }
  }
}

// A line is there as soon as its end is read, the input going on; nothing blocks while none is.
TEST(BulkLineStream, ALineComesBeforeTheInputEnds) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  BulkLineStream stream(fds[0], "standard input");
  EXPECT_FALSE(stream.Next());
  ASSERT_EQ(::write(fds[1], "a\nb", 3), 3);
  auto first = stream.Next();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->text, "a");
  EXPECT_FALSE(stream.Holds());
  EXPECT_FALSE(stream.Next());
  EXPECT_FALSE(stream.ended());
  ASSERT_EQ(::write(fds[1], "\n\nc\n", 4), 4);
  auto second = stream.Next();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->text, "b");
  // What one read brought is kept for the next line: the descriptor is not read again meanwhile.
  EXPECT_TRUE(stream.Holds());
  auto third = stream.Next();
  ASSERT_TRUE(third);
  EXPECT_EQ(third->line.number, 4u);
  ::close(fds[1]);
  EXPECT_FALSE(stream.Next());
  EXPECT_TRUE(stream.ended());
  ::close(fds[0]);
}

TEST(BulkLineIndex, FindsNoBlankOrMissingLine) {
  BulkLineIndexer indexer;
  indexer.Add("a\n\nb\n");
  auto index = indexer.Finish("in.jsonl");
  ASSERT_TRUE(index);
  EXPECT_EQ(index->Find(0), nullptr);
  EXPECT_EQ(index->Find(2), nullptr);
  EXPECT_EQ(index->Find(4), nullptr);
  ASSERT_NE(index->Find(3), nullptr);
  EXPECT_EQ(index->Find(3)->offset, 3u);
}

TEST(BulkLineIndex, AFileWithNoLineIsAnError) {
  for (std::string_view input : {"", "\n", "\n\n", " \r\n\t", "\r"}) {
    BulkLineIndexer indexer;
    indexer.Add(input);
    auto index = indexer.Finish("in.jsonl");
    ASSERT_FALSE(index) << testing::PrintToString(input);
    EXPECT_EQ(index.error().Text(), "in.jsonl: no line to run (the file is empty or blank)");
  }
}

TEST(BulkLineIndex, AHundredThousandLinesCostAFewMegabytes) {
  BulkLineIndexer indexer;
  const std::string line = R"({"input":"a line of text to embed","model":"m"})"
                           "\n";
  for (int i = 0; i < 100000; ++i) indexer.Add(line);
  auto index = indexer.Finish("in.jsonl");
  ASSERT_TRUE(index);
  EXPECT_EQ(index->lines().size(), 100000u);
  EXPECT_EQ(index->lines().back().number, 100000u);
  EXPECT_LE(index->lines().size() * sizeof(BulkLine), size_t{3} << 20);
}

TEST(LineKey, SixteenHexDigitsOfTheDigest) {
  // SHA-256("abc") begins ba7816bf8f01cfea.
  EXPECT_EQ(LineKey("abc"), 0xba7816bf8f01cfeaULL);
  EXPECT_EQ(KeyText(LineKey("abc")), "ba7816bf8f01cfea");
  EXPECT_EQ(KeyText(0x0b44e2c9a1d3f605ULL), "0b44e2c9a1d3f605");
  EXPECT_EQ(KeyText(0), "0000000000000000");
  struct Case {
    std::string_view text;
    std::optional<uint64_t> key;
  };
  const Case kCases[] = {
      {"0b44e2c9a1d3f605", 0x0b44e2c9a1d3f605ULL},
      {"0B44E2C9A1D3F605", 0x0b44e2c9a1d3f605ULL},
      {"ffffffffffffffff", ~uint64_t{0}},
      {"0b44e2c9a1d3f60", std::nullopt},
      {"0b44e2c9a1d3f6050", std::nullopt},
      {"0b44e2c9a1d3f60g", std::nullopt},
      {"", std::nullopt},
      {" b44e2c9a1d3f605", std::nullopt},
  };
  for (const Case& c : kCases) EXPECT_EQ(ParseKey(c.text), c.key) << c.text;
}

// Standard input as a test gives it.
class GivenStdin final : public StdinSource {
 public:
  explicit GivenStdin(std::string data) : data_(std::move(data)) {}
  Kind Stat() override { return Kind::kOther; }
  Result<std::string> ReadAll() override {
    ++reads;
    return data_;
  }
  int reads = 0;

 private:
  std::string data_;
};

ProcessEnv ProcessWithStdin(std::shared_ptr<GivenStdin> in) {
  ProcessEnv p;
  p.stdinSource = std::move(in);
  return p;
}

TEST(BulkInput, ReadsARegularFileInPlace) {
  bulktest::ScratchDir dir;
  const std::string path = dir.Write("in.jsonl", "{\"a\":1}\n\n{\"a\":2}\r\n");
  ProcessEnv process;
  auto in = BulkInput::Open(path, process, dir.path());
  ASSERT_TRUE(in) << in.error().Text();
  EXPECT_FALSE((*in)->copied());
  EXPECT_EQ((*in)->path(), path);
  ASSERT_EQ((*in)->index().lines().size(), 2u);
  EXPECT_EQ((*in)->index().count(), 3u);
  auto second = (*in)->Text((*in)->index().lines()[1]);
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, "{\"a\":2}");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ((*in)->id(), (BulkFileID{st.st_dev, st.st_ino}));
  EXPECT_EQ(dir.Entries(), 1u);
}

TEST(BulkInput, StandardInputIsCopiedToAPrivateFileRemovedAtTheEnd) {
  bulktest::ScratchDir dir;
  auto stdinData = std::make_shared<GivenStdin>("{\"a\":1}\n{\"a\":2}");
  ProcessEnv process = ProcessWithStdin(stdinData);
  {
    auto in = BulkInput::Open("-", process, dir.path());
    ASSERT_TRUE(in) << in.error().Text();
    EXPECT_TRUE((*in)->copied());
    EXPECT_EQ(stdinData->reads, 1);
    ASSERT_EQ(dir.Entries(), 1u);
    const auto copy = *std::filesystem::directory_iterator(dir.path());
    struct stat st {};
    ASSERT_EQ(::stat(copy.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ((*in)->index().lines().size(), 2u);
    auto first = (*in)->Text((*in)->index().lines()[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, "{\"a\":1}");
  }
  EXPECT_EQ(dir.Entries(), 0u);
}

TEST(BulkInput, APipeIsCopiedFirst) {
  bulktest::ScratchDir dir;
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string_view data = "{\"a\":1}\n";
  ASSERT_EQ(::write(fds[1], data.data(), data.size()), static_cast<ssize_t>(data.size()));
  ::close(fds[1]);
  ProcessEnv process;
  auto in = BulkInput::Open("/dev/fd/" + std::to_string(fds[0]), process, dir.path());
  ::close(fds[0]);
  ASSERT_TRUE(in) << in.error().Text();
  EXPECT_TRUE((*in)->copied());
  ASSERT_EQ((*in)->index().lines().size(), 1u);
  auto text = (*in)->Text((*in)->index().lines()[0]);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "{\"a\":1}");
}

TEST(BulkInput, RefusesWhatHoldsNoLines) {
  bulktest::ScratchDir dir;
  dir.Write("blank.jsonl", "\n \n");
  ::mkdir(dir.File("folder").c_str(), 0700);
  struct Case {
    std::string path;
    std::string error;
  };
  const Case kCases[] = {
      {dir.File("missing.jsonl"), "open " + dir.File("missing.jsonl") + ": no such file or directory"},
      {dir.File("folder"), "read " + dir.File("folder") + ": is a directory"},
      {dir.File("blank.jsonl"), dir.File("blank.jsonl") + ": no line to run (the file is empty or blank)"},
  };
  ProcessEnv process;
  for (const Case& c : kCases) {
    auto in = BulkInput::Open(c.path, process, dir.path());
    ASSERT_FALSE(in) << c.path;
    EXPECT_EQ(in.error().Text(), c.error);
  }
  auto empty = std::make_shared<GivenStdin>("");
  ProcessEnv piped = ProcessWithStdin(empty);
  auto in = BulkInput::Open("-", piped, dir.path());
  ASSERT_FALSE(in);
  EXPECT_EQ(in.error().Text(), "standard input: no line to run (the file is empty or blank)");
  EXPECT_EQ(dir.Entries(), 2u);  // the copy is gone
}

TEST(BulkInput, ALineEditedAfterTheCheckIsNotReadAsChecked) {
  bulktest::ScratchDir dir;
  const std::string path = dir.Write("in.jsonl", "{\"a\":1}\n{\"a\":2}\n");
  ProcessEnv process;
  auto in = BulkInput::Open(path, process, dir.path());
  ASSERT_TRUE(in);
  dir.Write("in.jsonl", "{\"a\":1}\n{\"a\":3}\n");
  auto first = (*in)->Text((*in)->index().lines()[0]);
  ASSERT_TRUE(first);
  auto second = (*in)->Text((*in)->index().lines()[1]);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().Text(), path + ": line 2 changed after the file was checked");
  dir.Write("in.jsonl", "{\"a\":1}\n");
  auto gone = (*in)->Text((*in)->index().lines()[1]);
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().Text(), path + ": line 2 changed after the file was checked");
}

}  // namespace
}  // namespace vorn::cli
