// A document written in parts as its list arrives in pieces: the bytes are those of the whole document written at
// once, in the pretty tree and in YAML, and a document whose text the first piece cannot settle is refused.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"
#include "output/form.h"

namespace vorn::output {
namespace {

using settings::OutputForm;

// Writes the same document twice, once whole through WriteForm and once piece by piece through
// FormParts, and compares the two streams. Each table row holds the whole text and its pieces. The
// first test follows the order the parts writer works in: Begin once with the first piece,
// Elements with each piece's list, End once with the last piece. Rows that expect a refusal stop
// after Begin. The second test goes through the same steps by hand for a last piece that has no
// list.
struct Case {
  std::string_view name;
  OutputForm form;
  std::string_view whole;                // the document written at once
  // The order matters: the first piece goes to Begin and the last to End, so members after the
  // list must have their final values in the last piece.
  std::vector<std::string_view> pieces;  // each piece's document: its own part of the list
  // Members that may change, appear or vanish from piece to piece. Begin sees just the first
  // piece, so this is how it learns of a key such as "next" that arrives later.
  std::vector<std::string_view> varying = {"more"};
  // When false, the row ends after Begin; its texts must still parse, and the whole must still be
  // writable at once.
  bool takes = true;  // whether the writer takes it in parts
  bool color = false;
  std::string_view key = "data";  // the list's member
};

// Rows are filled by position and members left off the end keep their defaults, so a row that
// changes key must also spell out varying, takes and color. Several pretty rows turn on key width,
// which sets where values start. With a plain "a" before the list, the 13-byte "more_than_any"
// could move a value that has already gone out, so Begin refuses. Where "b" holds an object, no
// value before the list needs lining up, and the same key is accepted. A varying "next", 4 bytes,
// cannot widen a column already set by "abcdefgh", 8 bytes.
const Case kCases[] = {
    {"objects across pieces",
     OutputForm::kPretty,
     R"({"a":"x","data":[{"id":1},{"id":2,"b":null},{}],"more":false,"z":3})",
     {R"({"a":"x","data":[{"id":1}],"more":true,"z":3})",
      R"({"a":"x","data":[{"id":2,"b":null},{}],"more":false,"z":3})"}},
    {"objects across pieces in colour",
     OutputForm::kPretty,
     R"({"a":"x","data":[{"id":1,"t":true},{"id":2.50}],"more":false,"z":null})",
     {R"({"a":"x","data":[{"id":1,"t":true}],"more":true,"z":null})",
      R"({"a":"x","data":[{"id":2.50}],"more":false,"z":null})"},
     {"more"},
     true,
     true},
    {"empty records, arrays and scalars after the first object",
     OutputForm::kPretty,
     R"({"data":[{},[1,[2]],"s",null,{"k":{"d":[]},"e":{}}],"more":false})",
     {R"({"data":[{}],"more":true})", R"({"data":[[1,[2]],"s"],"more":true})", R"({"data":[],"more":true})",
      R"({"data":[null,{"k":{"d":[]},"e":{}}],"more":false})"}},
    {"unicode keys line up in bytes",
     OutputForm::kPretty,
     R"({"aé":"v","b":{"x":1},"data":[{"ñame":1,"n":2}],"more":true,"Ünï":"u"})",
     {R"({"aé":"v","b":{"x":1},"data":[{"ñame":1,"n":2}],"more":true,"Ünï":"u"})"}},
    {"a member that only the last piece has",
     OutputForm::kPretty,
     R"({"abcdefgh":1,"data":[{"id":1},{"id":2}],"next":"c2"})",
     {R"({"abcdefgh":1,"data":[{"id":1}]})", R"({"abcdefgh":1,"data":[{"id":2}],"next":"c2"})"},
     {"next"}},
    {"a member that the last piece leaves out",
     OutputForm::kPretty,
     R"({"abcdefgh":1,"data":[{"id":1},{"id":2}]})",
     {R"({"abcdefgh":1,"data":[{"id":1}],"next":"c1"})", R"({"abcdefgh":1,"data":[{"id":2}]})"},
     {"next"}},
    {"the list's key is the widest after it",
     OutputForm::kPretty,
     R"({"a":1,"longest_list":[{"i":1},{"i":2}],"more":false,"z":2})",
     {R"({"a":1,"longest_list":[{"i":1}],"more":true,"z":2})",
      R"({"a":1,"longest_list":[{"i":2}],"more":false,"z":2})"},
     {"more"},
     true,
     false,
     "longest_list"},
    {"a member that varies before the list is refused",
     OutputForm::kPretty,
     R"({"cursor":"c","data":[{}]})",
     {R"({"cursor":"c","data":[{}]})"},
     {"cursor"},
     false},
    {"a varying key that could widen the keys before the list is refused",
     OutputForm::kPretty,
     R"({"a":1,"data":[{}],"more_than_any":true})",
     {R"({"a":1,"data":[{}],"more_than_any":true})"},
     {"more_than_any"},
     false},
    {"a varying key wider than the rest with nothing plain before the list",
     OutputForm::kPretty,
     R"({"b":{"x":1},"data":[{}],"more_than_any":true,"z":0})",
     {R"({"b":{"x":1},"data":[{}],"more_than_any":false,"z":0})",
      R"({"b":{"x":1},"data":[],"more_than_any":true,"z":0})"},
     {"more_than_any"}},
    {"a list of scalars is refused: its layout depends on every element",
     OutputForm::kPretty,
     R"({"data":[1,2]})",
     {R"({"data":[1,2]})"},
     {},
     false},
    {"an empty first piece is refused", OutputForm::kPretty, R"({"data":[]})", {R"({"data":[]})"}, {}, false},
    {"yaml objects across pieces",
     OutputForm::kYAML,
     R"({"a":"true","data":[{"id":1,"s":"123"},{"id":2,"n":null},{}],"has_more":false,"z":1e400})",
     {R"({"a":"true","data":[{"id":1,"s":"123"}],"has_more":true,"z":1e400})",
      R"({"a":"true","data":[{"id":2,"n":null},{}],"has_more":false,"z":1e400})"},
     {"has_more"}},
    {"yaml scalars and lists across pieces",
     OutputForm::kYAML,
     R"({"data":[1,"a b",null,[],[1],{}],"more":false})",
     {R"({"data":[1,"a b"],"more":true})", R"({"data":[],"more":true})", R"({"data":[null,[],[1],{}],"more":false})"}},
    {"yaml keys in its own order: item2 before item10",
     OutputForm::kYAML,
     R"({"item10":1,"item2":[{"a":1},{"b":2}],"item3":true})",
     {R"({"item10":1,"item2":[{"a":1}],"item3":false})", R"({"item10":1,"item2":[{"b":2}],"item3":true})"},
     {"item3"},
     true,
     false,
     "item2"},
    {"yaml: a key that sorts before the list in its order is refused",
     OutputForm::kYAML,
     R"({"data":[{}],"data2":1})",
     {R"({"data":[{}],"data2":1})"},
     {"Data"},
     false},
    {"json is never written in parts", OutputForm::kJSON, R"({"data":[{}]})", {R"({"data":[{}]})"}, {}, false},
    {"toon is never written in parts", OutputForm::kTOON, R"({"data":[{}]})", {R"({"data":[{}]})"}, {}, false},
};

TEST(FormParts, ThePartsAreTheWholeDocument) {
  for (const Case& c : kCases) {
    // Names the row in failure messages. An ASSERT that fails leaves the whole test, so the rows
    // after it do not run.
    SCOPED_TRACE(std::string(c.name));
    const std::string key(c.key);
    const FormWriting how{.color = c.color};
    auto whole = json::Document::Parse(c.whole);
    ASSERT_TRUE(whole);
    std::ostringstream expected;
    ASSERT_FALSE(WriteForm(expected, c.form, &whole->root(), how));

    // All pieces are parsed before Begin, so the vector no longer grows while references to its
    // first and last documents are in use.
    std::vector<json::Document> pieces;
    for (std::string_view p : c.pieces) {
      auto doc = json::Document::Parse(p);
      ASSERT_TRUE(doc) << p;
      pieces.push_back(std::move(*doc));
    }
    std::ostringstream got;
    FormParts parts(got, c.form, how);
    ASSERT_EQ(parts.Begin(pieces.front().root(), key, c.varying), c.takes);
    if (!c.takes) {
      // A refusal must leave the stream untouched; otherwise a caller that falls back to writing
      // the whole document would add it after stray bytes.
      EXPECT_EQ(got.str(), "");
      continue;
    }
    // Starts at the first piece again although Begin has seen it: Begin does not write that
    // piece's elements. A piece with an empty list also passes through here and must add nothing,
    // not even a separator.
    for (const json::Document& p : pieces) {
      const json::Node* list = p.root().Find(key);
      ASSERT_NE(list, nullptr);
      EXPECT_FALSE(parts.Elements(*list));
    }
    // The closing members come from the last piece: in the first row "more" is true in the first
    // piece, and the expected text has false.
    EXPECT_FALSE(parts.End(pieces.back().root()));
    EXPECT_EQ(got.str(), expected.str());
  }
}

TEST(FormParts, ALastPieceWithoutItsListKeepsTheRest) {
  // The last page of some lists leaves an empty list out: the members after it still line up with its key.
  auto whole = json::Document::Parse(R"({"a":1,"data":[{"i":1}],"more":false})");
  auto first = json::Document::Parse(R"({"a":1,"data":[{"i":1}],"more":true})");
  // No "data" here, so Find would give null and there is no list to hand to Elements; it is called
  // for the first piece alone.
  auto last = json::Document::Parse(R"({"a":1,"more":false})");
  ASSERT_TRUE(whole && first && last);
  std::ostringstream expected, got;
  ASSERT_FALSE(WriteForm(expected, OutputForm::kPretty, &whole->root(), {}));
  FormParts parts(got, OutputForm::kPretty, {});
  const std::vector<std::string_view> varying = {"more"};
  ASSERT_TRUE(parts.Begin(first->root(), "data", varying));
  EXPECT_FALSE(parts.Elements(*first->root().Find("data")));
  // End has to work from a root without the list, relying on what Begin learned of the list's key.
  EXPECT_FALSE(parts.End(last->root()));
  EXPECT_EQ(got.str(), expected.str());
}

}  // namespace
}  // namespace vorn::output
