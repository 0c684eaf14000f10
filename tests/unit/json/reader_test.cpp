// Tests of the JSON reader: syntax errors, exact spans, string decoding, duplicate keys, depth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/json.h"

namespace vorn::json {
namespace {

// Folds success into the text "(parsed)", so a case that is wrongly accepted fails its comparison
// with a readable value, and error() is read only when parsing failed.
std::string ParseError(std::string_view input, ParseOptions opts = {}) {
  auto doc = Document::Parse(input, opts);
  if (doc) return "(parsed)";
  return doc.error().Text();
}

// Parse, Valid and Validate are held to the same verdict on each input, so a change to one of them
// that the others do not follow shows up here.
TEST(ReaderTest, AcceptsWellFormedDocuments) {
  struct Case {
    std::string_view input;
    Type type;
    std::string_view raw;  // the root's span: the input without the white space around it
  };
  // White space outside the root is dropped from its span, but white space inside it stays: "[ ]"
  // keeps its blank. Number literals keep their sign and exponent as written. The byte 0x7f may
  // stand raw in a string, since JSON demands escapes only for control characters below 0x20.
  const Case kCases[] = {
      {"null", Type::Null, "null"},
      {" true ", Type::Bool, "true"},
      {"\t\r\nfalse\n", Type::Bool, "false"},
      {"0", Type::Number, "0"},
      {"-0", Type::Number, "-0"},
      {"-12.5e+3", Type::Number, "-12.5e+3"},
      {"1E-2", Type::Number, "1E-2"},
      {R"("")", Type::String, R"("")"},
      {R"( "a\"b" )", Type::String, R"("a\"b")"},
      {"[]", Type::Array, "[]"},
      {"[ ]", Type::Array, "[ ]"},
      {"{}", Type::Object, "{}"},
      {R"({ "a" : [ 1 , { } ] } )", Type::Object, R"({ "a" : [ 1 , { } ] })"},
      {"[null,true,false,0,\"x\",[],{}]", Type::Array, "[null,true,false,0,\"x\",[],{}]"},
      {"\"\x7f\"", Type::String, "\"\x7f\""},
  };
  for (const auto& c : kCases) {
    auto doc = Document::Parse(c.input);
    // The message after << is evaluated only when the assertion fails, so error() is not called on
    // a parsed document. ASSERT leaves the test at that point, which keeps the root() calls below
    // from running without a document.
    ASSERT_TRUE(doc) << c.input << ": " << doc.error().Text();
    EXPECT_EQ(doc->root().type, c.type) << c.input;
    EXPECT_EQ(doc->root().raw(), c.raw) << c.input;
    EXPECT_TRUE(Valid(c.input)) << c.input;
    EXPECT_TRUE(Validate(c.input)) << c.input;
  }
}

// The wording is compared exactly, including how the offending byte is quoted, so rewording a
// message in the reader means changing this table too.
TEST(ReaderTest, RejectsMalformedDocumentsWithTheScannerText) {
  struct Case {
    std::string_view input;
    std::string_view error;
  };
  // Input that ends early is reported in two ways. Inside an open container or string body it is
  // "unexpected end of JSON input"; inside a number, a literal or an escape the end counts as a
  // blank, so "tru" fails on ' ' where 'e' was due. A byte from 0x80 up is named as the code point
  // of the same number, not decoded as UTF-8: the lead byte 0xef of a byte order mark appears as
  // U+00EF. "01" is a complete 0 followed by a stray 1, hence the complaint about what comes after
  // the value.
  const Case kCases[] = {
      {"", "unexpected end of JSON input"},
      {"  \n", "unexpected end of JSON input"},
      {"[1,2", "unexpected end of JSON input"},
      {"[1,", "unexpected end of JSON input"},
      {R"({"a":1)", "unexpected end of JSON input"},
      {R"({"a")", "unexpected end of JSON input"},
      {R"({"a":)", "unexpected end of JSON input"},
      {"{", "unexpected end of JSON input"},
      {R"("abc)", "unexpected end of JSON input"},
      {"x", "invalid character 'x' looking for beginning of value"},
      {"[1,]", "invalid character ']' looking for beginning of value"},
      {"[,1]", "invalid character ',' looking for beginning of value"},
      {R"({"a":1,})", "invalid character '}' looking for beginning of object key string"},
      {"{1:2}", "invalid character '1' looking for beginning of object key string"},
      {"{'a':2}", "invalid character '\\'' looking for beginning of object key string"},
      {R"({"a" 1})", "invalid character '1' after object key"},
      {R"({"a":1 "b":2})", "invalid character '\"' after object key:value pair"},
      {R"({"a":1])", "invalid character ']' after object key:value pair"},
      {"[1 2]", "invalid character '2' after array element"},
      {"[1}", "invalid character '}' after array element"},
      {R"(["a":1])", "invalid character ':' after array element"},
      {"1 2", "invalid character '2' after top-level value"},
      {"{} //", "invalid character '/' after top-level value"},
      {"[1],", "invalid character ',' after top-level value"},
      {"01", "invalid character '1' after top-level value"},
      {"[01]", "invalid character '1' after array element"},
      {"-", "invalid character ' ' in numeric literal"},
      {"-a", "invalid character 'a' in numeric literal"},
      {"[-]", "invalid character ']' in numeric literal"},
      {"1.", "invalid character ' ' after decimal point in numeric literal"},
      {"1.e5", "invalid character 'e' after decimal point in numeric literal"},
      {"1e", "invalid character ' ' in exponent of numeric literal"},
      {"1e+", "invalid character ' ' in exponent of numeric literal"},
      {"1e+x", "invalid character 'x' in exponent of numeric literal"},
      {"+1", "invalid character '+' looking for beginning of value"},
      {".5", "invalid character '.' looking for beginning of value"},
      {"NaN", "invalid character 'N' looking for beginning of value"},
      {"tru", "invalid character ' ' in literal true (expecting 'e')"},
      {"trUe", "invalid character 'U' in literal true (expecting 'u')"},
      {"fals", "invalid character ' ' in literal false (expecting 'e')"},
      {"fAlse", "invalid character 'A' in literal false (expecting 'a')"},
      {"nulL", "invalid character 'L' in literal null (expecting 'l')"},
      {"truex", "invalid character 'x' after top-level value"},
      {"\"a\nb\"", "invalid character '\\n' in string literal"},
      {"\"a\tb\"", "invalid character '\\t' in string literal"},
      {std::string_view("\"\0\"", 3), "invalid character '\\x00' in string literal"},
      {"\"\x1f\"", "invalid character '\\x1f' in string literal"},
      {R"("\x")", "invalid character 'x' in string escape code"},
      {R"("\'")", "invalid character '\\'' in string escape code"},
      {"\"\\", "invalid character ' ' in string escape code"},
      {R"("\u12g4")", "invalid character 'g' in \\u hexadecimal character escape"},
      {R"("\u12)", "invalid character ' ' in \\u hexadecimal character escape"},
      {"/* c */ 1", "invalid character '/' looking for beginning of value"},
      {"\f1", "invalid character '\\f' looking for beginning of value"},
      {"\x7f", "invalid character '\\x7f' looking for beginning of value"},
      {"\x80", "invalid character '\\u0080' looking for beginning of value"},
      {"\xa0", "invalid character '\\u00a0' looking for beginning of value"},
      {"\xef\xbb\xbf{}", "invalid character '\xc3\xaf' looking for beginning of value"},
      {"\"a\"\xe9", "invalid character '\xc3\xa9' after top-level value"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ParseError(c.input), c.error) << c.input;
    EXPECT_FALSE(Valid(c.input)) << c.input;
    auto checked = Validate(c.input);
    // Must stop the test on success, because error() on the next line needs a failed result.
    ASSERT_FALSE(checked) << c.input;
    EXPECT_EQ(checked.error().Text(), c.error) << c.input;
  }
}

// Numbers are checked through their source text, so no precision or range is lost to a conversion.
TEST(ReaderTest, NumbersKeepTheirLiteral) {
  struct Case {
    std::string_view input;
    std::vector<std::string_view> literals;
    // One flag per literal, at the same index. It is about the spelling and not the value: "-0"
    // counts as an integer, while "-0.0" and "0E0" do not, though all three are zero.
    std::vector<bool> integer;
  };
  // The values are ones a conversion would damage: 9007199254740993 is 2^53 + 1, which a double
  // cannot hold, 1e400 is beyond a double's range, and -9223372036854775809 is one below the
  // smallest 64-bit integer.
  const Case kCases[] = {
      {"9007199254740993", {"9007199254740993"}, {true}},
      {"[1e400, -0.0, -0, 1.50, 0E0]", {"1e400", "-0.0", "-0", "1.50", "0E0"}, {false, false, true, false, false}},
      {"[-9223372036854775809,123456789012345678901234567890]",
       {"-9223372036854775809", "123456789012345678901234567890"},
       {true, true}},
  };
  for (const auto& c : kCases) {
    auto doc = Document::Parse(c.input);
    ASSERT_TRUE(doc) << c.input;
    // Holds pointers to nodes that belong to doc, so the list must not outlive this round of the
    // loop.
    std::vector<const Node*> nodes;
    if (doc->root().type == Type::Array) {
      nodes.assign(doc->root().items().begin(), doc->root().items().end());
    } else {
      // A lone number is treated as a list of one, so both shapes go through the same checks.
      nodes.push_back(&doc->root());
    }
    ASSERT_EQ(nodes.size(), c.literals.size()) << c.input;
    for (size_t i = 0; i < nodes.size(); ++i) {
      EXPECT_EQ(nodes[i]->type, Type::Number);
      EXPECT_EQ(nodes[i]->raw(), c.literals[i]);
      EXPECT_EQ(nodes[i]->IsIntegerLiteral(), c.integer[i]) << c.literals[i];
    }
  }
}

TEST(ReaderTest, SubDocumentsAreExactInputSpans) {
  const std::string input = R"(  {"a" : [ 1 , {"b" : null} ] ,"c":"x\ny", "d" : true}  )";
  // ParseView does not copy, so input has to stay alive and unchanged for as long as doc is read.
  auto doc = Document::ParseView(input);
  ASSERT_TRUE(doc);
  const Node& root = doc->root();
  // The two blanks at each end are left out, while the uneven spacing between the tokens is kept
  // byte for byte.
  EXPECT_EQ(root.raw(), R"({"a" : [ 1 , {"b" : null} ] ,"c":"x\ny", "d" : true})");
  EXPECT_EQ(root.raw().data(), input.data() + 2);  // a view: no copy of the input
  const Node* a = root.Find("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->raw(), R"([ 1 , {"b" : null} ])");
  ASSERT_EQ(a->items().size(), 2u);
  EXPECT_EQ(a->items()[0]->raw(), "1");
  EXPECT_EQ(a->items()[1]->raw(), R"({"b" : null})");
  EXPECT_EQ(a->items()[1]->Find("b")->raw(), "null");
  // In the raw string literal \n is a backslash and an n. raw() returns these two characters with
  // the quotes around them; str() on the next line returns the decoded text with a real line feed.
  EXPECT_EQ(root.Find("c")->raw(), R"("x\ny")");
  EXPECT_EQ(root.Find("c")->str(), "x\ny");
  EXPECT_TRUE(root.Find("d")->boolean);
  ASSERT_EQ(root.members().size(), 3u);
  EXPECT_EQ(root.members()[0].key, "a");
  EXPECT_EQ(root.members()[2].key, "d");
}

// Keys that differ only in letter case are separate members, and the empty string is a key like
// another.
TEST(ReaderTest, FindIsExactAndOnlyForObjects) {
  auto doc = Document::Parse(R"({"Type":1,"type":2,"":3,"a":[{"x":4}]})");
  ASSERT_TRUE(doc);
  const Node& root = doc->root();
  EXPECT_EQ(root.Find("type")->raw(), "2");
  EXPECT_EQ(root.Find("Type")->raw(), "1");
  EXPECT_EQ(root.Find("")->raw(), "3");
  EXPECT_EQ(root.Find("TYPE"), nullptr);
  EXPECT_EQ(root.Find("x"), nullptr);  // no search below the object itself
  // Called on an array, Find gives null and does not look into the elements; the object inside has
  // to be reached through items() first.
  EXPECT_EQ(root.Find("a")->Find("x"), nullptr);
  EXPECT_EQ(root.Find("a")->items()[0]->Find("x")->raw(), "4");
}

TEST(ReaderTest, RepeatedKeyKeepsLastValueAtFirstPosition) {
  struct Case {
    std::string input;
    std::vector<std::pair<std::string, std::string>> members;  // key, raw value
  };
  // A wide object exercises the de-duplication for many members.
  std::string wide = "{";
  // Holds what wide must parse to, built beside it so that the position of each key is its number.
  std::vector<std::pair<std::string, std::string>> wideMembers;
  for (int i = 0; i < 100; ++i) {
    // The comma after the last pair is left in place on purpose: the repeated keys appended after
    // the loop continue the list.
    wide += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    wideMembers.push_back({"k" + std::to_string(i), std::to_string(i)});
  }
  wide += R"("k7":"late","k99":[],"k0":{"z":1}})";
  // The late values replace the early ones in place: 103 pairs are written, 100 members remain,
  // and k0 is still first although its final value came last in the text.
  wideMembers[0].second = R"({"z":1})";
  wideMembers[7].second = R"("late")";
  wideMembers[99].second = "[]";
  const Case kCases[] = {
      {R"({"a":1,"b":2,"a":3})", {{"a", "3"}, {"b", "2"}}},
      {R"({"a":{"x":1},"b":null,"a":{"y":2},"a":[3]})", {{"a", "[3]"}, {"b", "null"}}},
      {R"({"a":1,"\u0061":2})", {{"a", "2"}}},  // keys compare decoded
      {R"({"a":1,"A":2})", {{"a", "1"}, {"A", "2"}}},
      {wide, wideMembers},
  };
  for (const auto& c : kCases) {
    auto doc = Document::Parse(c.input);
    ASSERT_TRUE(doc) << c.input;
    const Node& root = doc->root();
    ASSERT_EQ(root.members().size(), c.members.size()) << c.input;
    for (size_t i = 0; i < c.members.size(); ++i) {
      EXPECT_EQ(root.members()[i].key, c.members[i].first) << c.input;
      EXPECT_EQ(root.members()[i].value->raw(), c.members[i].second) << c.input;
      // Compares node addresses, not contents: lookup by key and the member list must lead to the
      // very same node, also after a replacement.
      EXPECT_EQ(root.Find(c.members[i].first), root.members()[i].value);
    }
  }
}

// Bad text inside a string never fails the parse; it turns into U+FFFD (bytes ef bf bd), and the
// valid characters around it survive.
TEST(ReaderTest, StringsDecodeWithReplacementForInvalidInput) {
  struct Case {
    std::string_view literal;  // a JSON string literal
    std::string_view decoded;
  };
  const Case kCases[] = {
      {R"("plain")", "plain"},
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("\u0041\u00e9\u20AC")", "A\xc3\xa9\xe2\x82\xac"},
      {R"("\u0000")", std::string_view("\0", 1)},
      {R"("\ud83d\ude00")", "\xf0\x9f\x98\x80"},  // surrogate pair
      {R"("\uD83D\uDE00x")", "\xf0\x9f\x98\x80x"},
      {R"("\ud83d")", "\xef\xbf\xbd"},  // lone high surrogate
      {R"("\ud83dx")", "\xef\xbf\xbdx"},
      {R"("\ude00")", "\xef\xbf\xbd"},                              // lone low surrogate
      {R"("\ud83d\u0041")", "\xef\xbf\xbd\x41"},                    // high then no low
      {R"("\ud83d\ud83d\ude00")", "\xef\xbf\xbd\xf0\x9f\x98\x80"},  // high, then a pair
      {R"("\ude00\ud83d")", "\xef\xbf\xbd\xef\xbf\xbd"},            // low before high
      {R"("\ud83d\n")", "\xef\xbf\xbd\n"},
      {"\"\xff\"", "\xef\xbf\xbd"},                                                  // invalid byte
      {"\"a\xe2\x82z\"", "a\xef\xbf\xbd\xef\xbf\xbdz"},                              // truncated: one per byte
      {"\"\xc0\xaf\"", "\xef\xbf\xbd\xef\xbf\xbd"},                                  // overlong
      {"\"\xed\xa0\x80\"", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},                  // encoded surrogate
      {"\"\xf4\x90\x80\x80\"", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // above U+10FFFF
      {"\"\xe9t\xc3\xa9\\n\"", "\xef\xbf\xbdt\xc3\xa9\n"},
      {"\"\xf0\x9f\x98\x80 \xef\xbf\xbd\"", "\xf0\x9f\x98\x80 \xef\xbf\xbd"},  // valid, kept
  };
  for (const auto& c : kCases) {
    auto doc = Document::Parse(c.literal);
    ASSERT_TRUE(doc) << c.literal;
    EXPECT_EQ(doc->root().str(), c.decoded) << c.literal;
    // The same literal is used as an object key, since keys must decode by the same rules as
    // values. Parse keeps its own copy, so the temporary string may go away after the call.
    auto keyed = Document::Parse("{" + std::string(c.literal) + ":0}");
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keyed->root().members()[0].key, c.decoded) << c.literal;
    EXPECT_NE(keyed->root().Find(c.decoded), nullptr) << c.literal;
  }
}

TEST(ReaderTest, UnchangedStringsPointIntoTheInput) {
  // Offsets of the contents: the first string's text starts at 2, after the bracket and quote, and
  // the second's at 9, after abc, its closing quote, the comma, the blank and another quote.
  const std::string input = "[\"abc\", \"\xc3\xa9\", \"a\\nb\"]";
  auto doc = Document::ParseView(input);
  ASSERT_TRUE(doc);
  const auto& items = doc->root().items();
  EXPECT_EQ(items[0]->str().data(), input.data() + 2);
  EXPECT_EQ(items[1]->str().data(), input.data() + 9);
  // The escape makes the decoded text differ from the input bytes, so only the content is checked
  // here and not the address.
  EXPECT_EQ(items[2]->str(), "a\nb");
}

TEST(ReaderTest, NestingIsBoundedByTheDepthLimit) {
  struct Case {
    std::string input;
    ParseOptions opts;
    std::string error;  // empty: parses
  };
  // The innermost 1 adds no level: 10000 brackets around it still pass under the default limit. An
  // empty close leaves the containers open.
  const auto nested = [](int depth, std::string_view open, std::string_view close) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += open;
    s += "1";
    for (int i = 0; i < depth; ++i) s += close;
    return s;
  };
  // The limit itself is allowed and one more is refused. The 100000 unclosed brackets must report
  // the depth, not the missing end, so the reader has to stop at the limit. The last case has four
  // containers but is only two deep: closing one gives its level back.
  const Case kCases[] = {
      {nested(10000, "[", "]"), {}, ""},
      {nested(10001, "[", "]"), {}, "invalid character '[' exceeded max depth"},
      {nested(10000, "{\"a\":", "}"), {}, ""},
      {nested(10001, "{\"a\":", "}"), {}, "invalid character '{' exceeded max depth"},
      {nested(100000, "[", ""), {}, "invalid character '[' exceeded max depth"},
      {nested(2, "[", "]"), {.maxDepth = 2}, ""},
      {nested(3, "[", "]"), {.maxDepth = 2}, "invalid character '[' exceeded max depth"},
      {"[[],[],{}]", {.maxDepth = 2}, ""},
  };
  for (const auto& c : kCases) {
    auto doc = Document::Parse(c.input, c.opts);
    // Failure messages show only the start, because some inputs run to tens of thousands of
    // characters.
    const std::string head = c.input.substr(0, 16);
    if (c.error.empty()) {
      ASSERT_TRUE(doc) << head << ": " << doc.error().Text();
    } else {
      ASSERT_FALSE(doc) << head;
      EXPECT_EQ(doc.error().Text(), c.error);
    }
    EXPECT_EQ(bool(Validate(c.input, c.opts)), c.error.empty()) << head;
  }
  // Without options, Valid applies the same default limit of 10000 levels.
  EXPECT_TRUE(Valid(nested(10000, "[", "]")));
  EXPECT_FALSE(Valid(nested(10001, "[", "]")));
}

TEST(ReaderTest, DeepDocumentKeepsItsStructure) {
  std::string input;
  for (int i = 0; i < 10000; ++i) input += "[";
  for (int i = 0; i < 10000; ++i) input += "]";
  auto doc = Document::Parse(input);
  ASSERT_TRUE(doc);
  const Node* n = &doc->root();
  // The root array counts as level 1, so the walk takes 9999 steps down before it meets the empty
  // array at level 10000.
  int depth = 1;
  while (!n->items().empty()) {
    n = n->items()[0];
    ++depth;
  }
  EXPECT_EQ(depth, 10000);
  EXPECT_EQ(n->raw(), "[]");
}

TEST(ReaderTest, ParseOwnsACopyOfTheInput) {
  auto input = std::make_unique<std::string>(R"({"k":"v","n":[1,2]})");
  auto doc = Document::Parse(*input);
  ASSERT_TRUE(doc);
  // Overwrites the characters before freeing them, so a document still pointing into the caller's
  // buffer would read x's here and not appear right by luck.
  input->assign(input->size(), 'x');
  input.reset();
  EXPECT_EQ(doc->root().raw(), R"({"k":"v","n":[1,2]})");
  EXPECT_EQ(doc->root().Find("k")->str(), "v");
  Document moved = std::move(*doc);
  // Nodes and their spans must stay readable through the new owner after the move.
  EXPECT_EQ(moved.root().Find("n")->items()[1]->raw(), "2");
  EXPECT_TRUE(doc->root().IsNull());  // a moved-from document reads as null
}

TEST(ReaderTest, ParseOwnedTakesTheStringOverWithoutACopy) {
  // Long enough to live on the heap, so that taking it over keeps its buffer.
  std::string input = R"({"k":"v","pad":")" + std::string(4096, 'p') + R"("})";
  // The text is copied for the later comparison, because input gives its contents away below.
  const std::string want = input;
  // Taken before the move; the root's span must start at this same address afterwards, which a
  // copy of the text would not give.
  const char* buffer = input.data();
  auto doc = Document::ParseOwned(std::move(input));
  ASSERT_TRUE(doc);
  // Gives the moved-from string new contents, which must not reach the text the document has taken
  // over.
  input.assign("overwritten");
  EXPECT_EQ(doc->root().raw().data(), buffer);
  EXPECT_EQ(doc->root().raw(), want);
  EXPECT_EQ(doc->root().Find("k")->str(), "v");
  Document moved = std::move(*doc);
  EXPECT_EQ(moved.root().Find("pad")->str().size(), 4096u);

  // Taking ownership must not alter the diagnosis: empty, cut-off and malformed texts give the
  // same message as Parse does.
  for (std::string_view bad : {"", "[1,", R"({"a" 1})"}) {
    auto owned = Document::ParseOwned(std::string(bad));
    auto copied = Document::Parse(bad);
    ASSERT_FALSE(owned) << bad;
    ASSERT_FALSE(copied) << bad;
    EXPECT_EQ(owned.error().Text(), copied.error().Text()) << bad;
  }
}

TEST(ReaderTest, TypeNames) {
  struct Case {
    Type type;
    std::string_view name;
  };
  const Case kCases[] = {{Type::Null, "null"},     {Type::Bool, "bool"},   {Type::Number, "number"},
                         {Type::String, "string"}, {Type::Array, "array"}, {Type::Object, "object"}};
  for (const auto& c : kCases) EXPECT_EQ(TypeName(c.type), c.name);
}

}  // namespace
}  // namespace vorn::json
